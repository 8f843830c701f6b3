#pragma once
// The demo publisher's recent past: a school's readers answering its books' questions day by
// day, and the AI calls its team and readers made. Generated from a few figures with a fixed
// pseudo-random sequence, so every fresh demo shows the same history.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "db/database.hpp"

namespace quillara::seed {

// `spec` is the workspace's "publisher_history" record; `questions` lists each book's
// question ids in reading order.
void seed_publisher_history(db::Connection& conn, const nlohmann::json& spec, TimePoint now,
                            const std::map<std::string, std::vector<std::string>>& questions);

}  // namespace quillara::seed
