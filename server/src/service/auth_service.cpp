#include "service/auth_service.hpp"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "core/access.hpp"
#include "core/crypto.hpp"
#include "core/ids.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "repo/invitation_repo.hpp"
#include "repo/limit_repo.hpp"
#include "repo/outbox_repo.hpp"
#include "repo/session_repo.hpp"
#include "repo/user_repo.hpp"

namespace quillara::service {

using http::ApiError;

namespace {
constexpr auto kResetLifetime = std::chrono::hours(1);
constexpr auto kLoginWindow = std::chrono::minutes(15);
// Failed sign-ins one client address may make in the window, whatever the addresses it tries:
// a school behind one address makes far fewer; a guesser, or a flood of made-up addresses, stops.
constexpr std::size_t kClientFailures = 100;
// Reset mails one client address may ask for in an hour, whatever the addresses.
constexpr std::size_t kClientResets = 20;
constexpr const char* kTooManySignIns = "Too many failed sign-ins. Wait a while and try again.";

ApiError too_many_attempts(long long retry_after, const std::string& message) {
  ApiError e(429, "too_many_attempts", message);
  e.headers.emplace_back("Retry-After", std::to_string(std::max<long long>(1, retry_after)));
  return e;
}

ApiError invalid_credentials() {
  return {401, "invalid_credentials", "Email or password incorrect."};
}
std::int64_t unix_seconds(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// The options carry the key as hex; TwoFactor wants its bytes.
std::string key_bytes(const std::string& hex) {
  std::string out(crypto::kSealKeyBytes, '\0');
  std::size_t length = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), hex.data(),
                     hex.size(), nullptr, &length, nullptr) != 0 ||
      length != out.size()) {
    // Without a usable key no secret could be sealed; the server must not start like that.
    throw std::invalid_argument("the two-step sign-in key needs 64 hexadecimal digits");
  }
  return out;
}

ApiError invalid_refresh() {
  return {401, "invalid_refresh", "The session has ended; sign in again."};
}
}  // namespace

void check_new_password(const std::string& password) {
  if (password.size() < 8) {
    throw ApiError(400, "weak_password", "The new password needs at least 8 characters.");
  }
}

AuthService::AuthService(db::Database& db, const Clock& clock, const Options& options)
    : db_(db),
      clock_(clock),
      options_(options),
      login_failures_(clock, static_cast<std::size_t>(options.login_attempts), kLoginWindow,
                      options.limiter_keys),
      client_failures_(clock, kClientFailures, kLoginWindow, options.limiter_keys),
      reset_requests_(clock, 5, std::chrono::minutes(15), options.limiter_keys),
      client_resets_(clock, kClientResets, std::chrono::hours(1), options.limiter_keys),
      hash_gate_(static_cast<std::size_t>(options.hash_concurrency),
                 static_cast<std::size_t>(options.hash_queue), options.hash_wait),
      two_factor_(key_bytes(options.two_factor_key_hex)),
      dummy_hash_(hash(crypto::random_token(12))) {}

std::string AuthService::hash(const std::string& password, const std::string& client) {
  HashGate::Slot slot(hash_gate_, client);
  return crypto::hash_password(
      password, options_.fast_hash ? crypto::HashCost::kFast : crypto::HashCost::kInteractive);
}

bool AuthService::verify(const std::string& stored_hash, const std::string& password,
                         const std::string& client) {
  HashGate::Slot slot(hash_gate_, client);
  return crypto::verify_password(stored_hash, password);
}

records::Tokens AuthService::issue(db::Connection& conn, const std::string& session_id) {
  repo::SessionRepo sessions(conn);
  const auto now = clock_.now();
  records::Tokens t{crypto::random_token(), to_iso(now + options_.access_ttl),
                    crypto::random_token()};
  sessions.add_access_token(crypto::token_hash(t.access_token), session_id, t.expires_at);
  sessions.add_refresh_token(crypto::token_hash(t.refresh_token), session_id,
                             to_iso(now + options_.refresh_ttl));
  return t;
}

records::Session AuthService::session(db::Connection& conn, const std::string& user_id) {
  repo::UserRepo users(conn);
  const auto user = users.by_id(user_id);
  if (!user) {
    throw http::unauthorized();
  }
  records::Session out{records::User::of(*user), {}};
  for (const auto& m : users.memberships(user_id)) {
    out.memberships.push_back(records::Membership::of(m));
  }
  return out;
}

std::int64_t AuthService::count_account_attempt(const std::string& user_id,
                                                const std::string& client, const char* message) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::SignInFailureRepo failures(*conn);
  const auto now = clock_.now();
  const std::string since = to_iso(now - kLoginWindow);
  const auto counted = failures.count_since(user_id, client, since);
  if (counted.count >= options_.login_attempts) {
    long long retry = 1;
    if (const auto oldest = counted.oldest ? parse_iso(*counted.oldest) : std::nullopt) {
      retry = std::chrono::ceil<std::chrono::seconds>(*oldest + kLoginWindow - now).count();
    }
    throw too_many_attempts(retry, message);
  }
  failures.purge_before(since);
  const auto id = failures.add({user_id, client, to_iso(now)});
  tx.commit();
  return id;
}

void AuthService::forget_account_attempt(std::int64_t id) {
  auto conn = db_.acquire();
  repo::SignInFailureRepo(*conn).remove(id);
}

void AuthService::clear_account_attempts(const std::string& user_id, const std::string& client) {
  auto conn = db_.acquire();
  repo::SignInFailureRepo(*conn).clear(user_id, client);
}

records::SignIn AuthService::login(const records::LoginRequest& request,
                                   const std::string& client) {
  const std::string email = normalise_email(request.email);
  const std::string& password = request.password;
  const std::string& otp = request.otp;
  // Every attempt counts as a failure until it succeeds, and the count is taken before the
  // slow hash: parallel wrong passwords cannot all slip in under the limit. A client has a
  // total of its own; a real account's count from that client is kept in the database, so no
  // flood of other keys can wipe it; made-up addresses are counted in memory, so they are
  // refused alike and their number cannot grow the database.
  if (!client_failures_.try_record(client)) {
    throw too_many_attempts(client_failures_.retry_after_seconds(client), kTooManySignIns);
  }
  std::optional<repo::UserRow> user;
  {
    auto conn = db_.acquire();
    user = repo::UserRepo(*conn).by_email(email);
  }
  const std::string key = client + "|" + email;
  std::int64_t counted = 0;
  try {
    if (user) {
      counted = count_account_attempt(user->id, client, kTooManySignIns);
    } else if (!login_failures_.try_record(key)) {
      throw too_many_attempts(login_failures_.retry_after_seconds(key), kTooManySignIns);
    }
  } catch (const ApiError&) {
    client_failures_.undo(client);  // refused before any check: not an attempt
    throw;
  }
  // Hash outside any database lease: it is the slow part on purpose. When no hash slot frees
  // up the password was never checked, so the attempt does not count.
  bool ok = false;
  try {
    ok = user ? verify(user->password_hash, password, client)
              : (verify(dummy_hash_, password, client), false);
  } catch (const ApiError&) {
    client_failures_.undo(client);
    if (user) {
      forget_account_attempt(counted);
    } else {
      login_failures_.undo(key);
    }
    throw;
  }
  if (!ok) {
    throw invalid_credentials();
  }

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::SessionRepo sessions(*conn);
  repo::SignInFailureRepo failures(*conn);
  const std::string now = to_iso(clock_.now());
  if (user->two_factor) {
    if (otp.empty()) {
      // The password was right: asking for the code is not a failure.
      failures.remove(counted);
      tx.commit();
      client_failures_.undo(client);
      throw ApiError(401, "otp_required", "Enter the code from your authenticator app.");
    }
    if (!two_factor_.check(*conn, user->id, otp, unix_seconds(clock_.now()), now)) {
      throw ApiError(401, "otp_invalid", "That code is not right.");
    }
  }
  failures.clear(user->id, client);
  client_failures_.undo(client);  // a successful sign-in is no failure of the client
  sessions.purge_expired_access_tokens(now);
  const std::string session_id = ids::make(ids::kSession);
  sessions.create_session(session_id, user->id, now);
  records::SignIn result{session(*conn, user->id), issue(*conn, session_id)};
  tx.commit();
  return result;
}

records::Tokens AuthService::refresh(const records::RefreshRequest& request) {
  const std::string& refresh_token = request.refresh_token;
  if (refresh_token.empty()) {
    throw invalid_refresh();
  }
  const std::string hash = crypto::token_hash(refresh_token);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::SessionRepo sessions(*conn);
  const std::string now = to_iso(clock_.now());
  const auto row = sessions.refresh_token(hash);
  if (!row || row->session_revoked || row->expires_at <= now) {
    throw invalid_refresh();
  }
  // Rotation: each refresh token is exchanged once. A second use means the token was copied:
  // the whole session ends, so whoever holds its newer tokens is signed out too.
  if (!sessions.use_refresh_token(hash, now)) {
    sessions.revoke_session(row->session_id, now);
    tx.commit();
    throw invalid_refresh();
  }
  auto tokens = issue(*conn, row->session_id);
  tx.commit();
  return tokens;
}

void AuthService::logout(const std::optional<std::string>& access_token,
                         const std::optional<std::string>& refresh_token) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::SessionRepo sessions(*conn);
  const std::string now = to_iso(clock_.now());
  if (refresh_token && !refresh_token->empty()) {
    if (auto row = sessions.refresh_token(crypto::token_hash(*refresh_token))) {
      sessions.revoke_session(row->session_id, now);
    }
  }
  if (access_token && !access_token->empty()) {
    if (auto row = sessions.access_token(crypto::token_hash(*access_token))) {
      sessions.revoke_session(row->session_id, now);
    }
  }
  tx.commit();
}

std::optional<Principal> AuthService::authenticate(const std::string& access_token) {
  if (access_token.empty() || access_token.size() > 200) {
    return std::nullopt;
  }
  auto conn = db_.acquire();
  repo::SessionRepo sessions(*conn);
  const auto row = sessions.access_token(crypto::token_hash(access_token));
  if (!row || row->session_revoked || row->expires_at <= to_iso(clock_.now())) {
    return std::nullopt;
  }
  Principal p{row->user_id, row->session_id, {}, row->must_change_password};
  for (const auto& m : repo::UserRepo(*conn).memberships(row->user_id)) {
    if (auto role = parse_role(m.role)) {
      p.memberships.push_back({m.tenant_id, *role, m.proof_reader});
    }
  }
  return p;
}

void AuthService::forgot(const records::ForgotRequest& request, const std::string& client,
                         const std::string& public_url) {
  const std::string email = normalise_email(request.email);
  if (!is_plausible_email(email)) {
    throw http::bad_request("Field 'email' is not an address.");
  }
  const std::string key = client + "|" + email;
  constexpr const char* kTooMany = "Too many requests. Wait a while and try again.";
  if (reset_requests_.blocked(key)) {
    throw too_many_attempts(reset_requests_.retry_after_seconds(key), kTooMany);
  }
  // Besides the count per address, a client has a total, so it cannot mail a long list of
  // addresses (or one address from a long list of spellings).
  if (!client_resets_.try_record(client)) {
    throw too_many_attempts(client_resets_.retry_after_seconds(client), kTooMany);
  }
  reset_requests_.record(key);

  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto user = repo::UserRepo(*conn).by_email(email);
  if (!user) {
    return;  // same answer as for a known address
  }
  const auto now = clock_.now();
  const std::string token = crypto::random_token();
  repo::SessionRepo(*conn).add_reset(crypto::token_hash(token), user->id,
                                     to_iso(now + kResetLifetime));
  const std::string link = public_url + "/auth/reset/" + token;
  const std::string body = "Hello " + user->display_name +
                           ",\n\nsomeone asked to reset the password of your Quillara account. "
                           "Choose a new password here (the link is valid for 60 minutes):\n\n" +
                           link + "\n\nIf it wasn't you, ignore this mail.\n";
  repo::OutboxRepo(*conn).add(user->email, "Reset your Quillara password", body, link, to_iso(now));
  tx.commit();
}

void AuthService::reset(const records::ResetRequest& request) {
  check_new_password(request.new_password);
  const std::string token_hash = crypto::token_hash(request.token);
  auto invalid = [] {
    return ApiError(401, "invalid_token", "This link has expired or was already used.");
  };
  // The link is checked before the slow hash, so made-up links cost nothing; it is checked
  // again, and used up, in the transaction that stores the password.
  {
    auto conn = db_.acquire();
    const auto row = repo::SessionRepo(*conn).reset(token_hash);
    if (!row || row->used_at || row->expires_at <= to_iso(clock_.now())) {
      throw invalid();
    }
  }
  const std::string new_hash = hash(request.new_password);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::SessionRepo sessions(*conn);
  const std::string now = to_iso(clock_.now());
  const auto row = sessions.reset(token_hash);
  if (!row || row->used_at || row->expires_at <= now || !sessions.use_reset(token_hash, now)) {
    throw invalid();
  }
  repo::UserRepo(*conn).set_password(row->user_id, new_hash, false);
  // An account made for an invitation joins its workspace once its holder chooses a password.
  repo::InvitationRepo(*conn).accept_fresh(row->user_id, now);
  // Whoever had the old password may hold sessions or other links: all of them end.
  sessions.revoke_all_sessions(row->user_id, now);
  sessions.use_all_resets(row->user_id, now);
  tx.commit();
}

void AuthService::change_password(const Principal& who, const records::PasswordChange& change) {
  const std::string& current = change.current_password;
  const std::string& next = change.new_password;
  std::optional<repo::UserRow> user;
  {
    auto conn = db_.acquire();
    user = repo::UserRepo(*conn).by_id(who.user_id);
  }
  if (!user) {
    throw http::unauthorized();
  }
  if (!verify(user->password_hash, current)) {
    throw ApiError(401, "wrong_password", "The current password is wrong.");
  }
  check_new_password(next);
  if (next == current) {
    throw ApiError(400, "same_password", "Pick a password different from the current one.");
  }
  const std::string new_hash = hash(next);
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  repo::UserRepo(*conn).set_password(who.user_id, new_hash, false);
  // The session that changed the password stays; every other one and every reset link ends.
  repo::SessionRepo sessions(*conn);
  const std::string now = to_iso(clock_.now());
  sessions.revoke_other_sessions(who.user_id, who.session_id, now);
  sessions.use_all_resets(who.user_id, now);
  tx.commit();
}

records::Enrolment AuthService::enroll_two_factor(const Principal& who) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  const auto user = repo::UserRepo(*conn).by_id(who.user_id);
  if (!user) {
    throw http::unauthorized();
  }
  auto enrolment = two_factor_.enroll(*conn, user->id, user->email, to_iso(clock_.now()));
  tx.commit();
  return enrolment;
}

records::RecoveryCodes AuthService::confirm_two_factor(const Principal& who,
                                                       const records::TwoFactorCode& code) {
  // Counted in the database like failed sign-ins, so no flood can wipe the count.
  count_account_attempt(who.user_id, "confirm",
                        "Too many wrong codes. Wait a while and try again.");
  records::RecoveryCodes codes;
  {
    auto conn = db_.acquire();
    db::Transaction tx(*conn);
    codes.codes = two_factor_.confirm(*conn, who.user_id, code.code, unix_seconds(clock_.now()));
    tx.commit();
  }
  clear_account_attempts(who.user_id, "confirm");
  return codes;
}

void AuthService::disable_two_factor(const Principal& who) {
  auto conn = db_.acquire();
  db::Transaction tx(*conn);
  two_factor_.disable(*conn, who.user_id);
  tx.commit();
}

records::Session AuthService::me(const Principal& who) {
  auto conn = db_.acquire();
  return session(*conn, who.user_id);
}

}  // namespace quillara::service
