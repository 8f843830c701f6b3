#pragma once
// Live quiz rooms: a teacher opens a room with its questions and steps through them; learners
// join with the room's code and answer against the clock. Every call answers with the room as
// the caller may see it.
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/principal.hpp"
#include "core/rate_limiter.hpp"
#include "db/database.hpp"
#include "records/live_quiz.hpp"

namespace quillara::repo {
class LiveRepo;
struct LiveRoomRow;
}  // namespace quillara::repo

namespace quillara::service {

// The school a teacher hosts a quiz for: the one named, else their first school as a teacher or
// administrator (403 for anybody else, and for a named school they do not teach in).
std::string hosting_school(const Principal& who,
                           const std::optional<std::string>& named = std::nullopt);

class LiveQuizService {
 public:
  // Wrong codes allowed per account inside the window, before joining is refused for the rest
  // of it; per address the total is larger and only wrong codes are refused past it.
  static constexpr std::size_t kCodeGuesses = 10;
  static constexpr std::size_t kAddressCodeGuesses = 100;
  static constexpr std::chrono::seconds kCodeGuessWindow{60};

  LiveQuizService(db::Database& db, const Clock& clock)
      : db_(db),
        clock_(clock),
        guesses_(clock, kCodeGuesses, kCodeGuessWindow),
        address_guesses_(clock, kAddressCodeGuesses, kCodeGuessWindow) {}

  // Teachers and school administrators only (403 otherwise).
  // The room belongs to `school` (or, left out, the caller's first school).
  nlohmann::json create(const Principal& who, const records::LiveQuizCreate& request,
                        const std::optional<std::string>& school = std::nullopt);
  // The caller's own rooms, newest first.
  std::vector<records::LiveHistoryEntry> mine(const Principal& who);
  // Joins the open room with the code while it waits in the lobby; the same account joining
  // again gets its player back.
  nlohmann::json join(const Principal& who, const records::LiveJoin& request,
                      const std::string& address);
  // The host and the room's players only.
  nlohmann::json get(const Principal& who, const std::string& id);
  nlohmann::json advance(const Principal& who, const std::string& id,
                         const records::LiveAdvance& request);
  void answer(const Principal& who, const std::string& id, const records::LiveAnswer& request);

 private:
  // Players see this many of the best players; the host sees all of them.
  static constexpr std::size_t kPlayersShown = 10;
  // Past this many rooms the kept views start over.
  static constexpr std::size_t kCachedRooms = 256;

  // The part of a room's view every viewer shares, kept per room for the room's current
  // version: a poll costs a lookup, not a ranking of every player.
  struct SharedView;
  static std::shared_ptr<const SharedView> build_shared(repo::LiveRepo& rooms,
                                                        const repo::LiveRoomRow& room);
  std::shared_ptr<const SharedView> shared_view(repo::LiveRepo& rooms,
                                                const repo::LiveRoomRow& room);
  nlohmann::json view(repo::LiveRepo& rooms, const repo::LiveRoomRow& room,
                      const std::string& viewer, TimePoint now);

  db::Database& db_;
  const Clock& clock_;
  RateLimiter guesses_;
  RateLimiter address_guesses_;
  std::mutex views_mutex_;
  std::map<std::string, std::shared_ptr<const SharedView>> views_;
};

}  // namespace quillara::service
