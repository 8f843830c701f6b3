#pragma once
// Ids of new records: a prefix naming the kind, then random characters (base64url of random
// bytes). Each kind's prefix is written here only. Ids already stored keep whatever prefix they
// were made with; nothing reads the kind back out of an id.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillara::ids {

struct Kind {
  std::string_view prefix;
  std::size_t random_bytes;
};

// Published content.
inline constexpr Kind kBook{"bk-", 9};
inline constexpr Kind kChapter{"ch-", 9};
inline constexpr Kind kPage{"pg-", 9};
// A block of a page, whether written in the studio or by the book wizard (whose older blocks
// carry "cp-" ids).
inline constexpr Kind kComponent{"co-", 9};

// People and their accounts.
inline constexpr Kind kUser{"u-", 12};
inline constexpr Kind kSession{"s-", 12};
inline constexpr Kind kInvitation{"inv-", 9};
inline constexpr Kind kPushSubscription{"ps-", 9};
inline constexpr Kind kConversation{"cv-", 12};
inline constexpr Kind kCalendarEvent{"ev-", 12};

// Learning.
inline constexpr Kind kRetentionItem{"r-", 12};
inline constexpr Kind kBookmark{"bm-", 12};
inline constexpr Kind kNote{"nt-", 12};
inline constexpr Kind kClass{"c-", 12};
inline constexpr Kind kAssignment{"a-", 12};
inline constexpr Kind kSubmission{"sb-", 12};
inline constexpr Kind kLiveRoom{"lq-", 12};
inline constexpr Kind kLivePlayer{"lp-", 12};

// A fresh id of the kind.
std::string make(const Kind& kind);

}  // namespace quillara::ids
