#pragma once
// A workspace's people as its administrators manage them: the member list, adding many at once
// with one-time temporary passwords, linking parents and coaches, and resetting a password.
#include <optional>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "db/database.hpp"
#include "records/people.hpp"

namespace quillara::service {

// A one-time password for a new or reset account: 16 characters from 96 random bits.
std::string temporary_password();
// Its stored form. The secret is random, not chosen by a person, so the hash needs no slow
// cost to resist guessing; that keeps a 500-line paste quick.
std::string temporary_password_hash(const std::string& password);

class PeopleService {
 public:
  PeopleService(db::Database& db, const Clock& clock) : db_(db), clock_(clock) {}

  // 403 unless the caller manages the people of the named workspace (or of one of theirs when
  // none is named). Callers check it before they read a request's fields.
  static void require_admin(const Principal& who, const std::optional<std::string>& tenant_id);

  std::vector<records::MemberRow> list(const Principal& who,
                                       const std::optional<std::string>& tenant_id);
  // Every line is checked before anything is written, and a refused line refuses the whole
  // request. Somebody who is not a member yet is invited (mailed through the outbox, with links
  // under `public_url`).
  std::vector<records::AddedPerson> add(const Principal& who,
                                        const std::optional<std::string>& tenant_id,
                                        const records::AddPeople& request,
                                        const std::string& public_url);
  // The caller's open invitations, and their answer to one.
  std::vector<records::InvitationRow> my_invitations(const Principal& who);
  void answer_invitation(const Principal& who, const std::string& id, bool accept);
  // Publisher owners name a learner of their workspace its proof reader (reads every book of
  // the workspace, drafts included), or take the mark away.
  void set_proof_reader(const Principal& who, const std::optional<std::string>& tenant_id,
                        const std::string& user_id, bool on);
  // A new temporary password; the member's sessions end.
  records::TemporaryPassword reset_password(const Principal& who,
                                            const std::optional<std::string>& tenant_id,
                                            const std::string& user_id);

 private:
  db::Database& db_;
  const Clock& clock_;
};

}  // namespace quillara::service
