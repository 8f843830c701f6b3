#pragma once
// Grading a learner's choice against the stored question. The server's verdict is the one kept:
// a client's own "correct" flag is only for its instant feedback and is never trusted.
#include <nlohmann/json.hpp>
#include <optional>

namespace quillara {

// True only when `chosen` names a choice of `payload` marked correct. A question payload is
// either {"options": [{…, "correct": true}, …]} or the older {"choices": [...], "correct": N}
// (N a number or a decimal string). No choice, a choice out of range, or a payload of neither
// form is not correct.
bool is_correct_choice(const nlohmann::json& payload, std::optional<long long> chosen);

}  // namespace quillara
