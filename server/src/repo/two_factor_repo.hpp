#pragma once
// Two-step sign-in: a user's sealed authenticator secret and their recovery codes (as hashes).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "records/auth.hpp"

namespace quillara::repo {

class TwoFactorRepo {
 public:
  explicit TwoFactorRepo(db::Connection& conn) : conn_(conn) {}

  // The user's secret, confirmed or still waiting for its first code.
  std::optional<records::SealedSecret> secret(const std::string& user_id, bool confirmed);
  // A new unconfirmed secret, replacing the user's pending one.
  void put_pending(const std::string& user_id, const std::string& secret_box,
                   const std::string& now);
  // Confirms the secret at `step`, turns two-step sign-in on and replaces the recovery codes.
  void confirm(const std::string& user_id, std::int64_t step,
               const std::vector<std::string>& code_hashes);
  // Removes the secret and the recovery codes and turns two-step sign-in off.
  void remove(const std::string& user_id);
  // Moves the accepted step forward; false when `step` is not newer (a code used before).
  bool advance(const std::string& user_id, std::int64_t step);
  // Uses up an unused recovery code; false when there is none with this hash.
  bool use_recovery_code(const std::string& user_id, const std::string& code_hash,
                         const std::string& now);

 private:
  db::Connection& conn_;
};

}  // namespace quillara::repo
