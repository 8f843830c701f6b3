// Typed request and reply records: bodies are read with the same checks and messages as the
// API has always answered, and replies keep their fields.
#include <gtest/gtest.h>

#include <functional>

#include "http/errors.hpp"
#include "records/account.hpp"
#include "records/auth.hpp"
#include "records/calendar.hpp"
#include "records/family.hpp"
#include "records/messaging.hpp"
#include "records/notification.hpp"
#include "records/search.hpp"
#include "records/tenant.hpp"

namespace quillara::records {
namespace {

using nlohmann::json;

// Lets each case build its request body inline from JSON text.
http::Body body(const char* text) { return http::Body::parse(text); }

// One input that must be rejected: a label for failure output, a call that should throw, and the
// expected error code and message.
struct Refusal {
  const char* what;
  std::function<void()> read;
  const char* code;
  const char* message;  // empty: any
};

// Every reader must throw http::ApiError with status 400. If the call returns instead, the loop
// records a failure naming the case.
TEST(RecordParsing, RefusesWithTheFieldNamedAndTheCodeOfOld) {
  // This case fixes the order of checks: with both display_name and locale wrong, the display-name
  // error is the one raised.
  const Refusal cases[] = {
      {"blank name", [] { ProfileUpdate::from_body(body(R"({"display_name":"  "})")); },
       "invalid_display_name", "The display name needs 1 to 80 characters."},
      {"name checked before locale",
       [] { ProfileUpdate::from_body(body(R"({"display_name":"","locale":5})")); },
       "invalid_display_name", ""},
      {"locale", [] { ProfileUpdate::from_body(body(R"({"locale":"xx"})")); }, "invalid_locale",
       "That language is not offered."},
      {"avatar type", [] { ProfileUpdate::from_body(body(R"({"avatar_url":5})")); }, "bad_request",
       "Field 'avatar_url' must be a string."},
      {"device kind", [] { NewPushSubscription::from_body(body(R"({"kind":"sms"})")); },
       "bad_request", "Field 'kind' must be webpush, apns or fcm."},
      {"only oneself",
       [] { NewConversation::from_body(body(R"({"participant_ids":["me"],"title":7})"), "me"); },
       "bad_request", "Field 'participant_ids' names nobody else."},
      {"ids not text", [] { NewConversation::from_body(body(R"({"participant_ids":[1]})"), "me"); },
       "bad_request", "Field 'participant_ids' holds user ids."},
      {"blank message", [] { NewMessage::from_body(body(R"({"body":" "})")); }, "bad_request",
       "Field 'body' is required."},
      {"negative limit", [] { MessagePage::from_params("-1", ""); }, "bad_request",
       "Parameter 'limit' is not a whole number."},
      {"since_id", [] { MessagePage::from_params("", "3x"); }, "bad_request",
       "Parameter 'since_id' is not a whole number."},
      {"backwards event",
       [] {
         // ends_at lies an hour before starts_at, so NewEvent refuses it.
         NewEvent::from_body(body(
             R"({"title":"x","starts_at":"2026-05-01T10:00:00Z","ends_at":"2026-05-01T09:00:00Z"})"));
       },
       "bad_request", "The event must end after it starts."},
      {"all_day type",
       [] {
         // all_day is given as the number 1 rather than a boolean, and is refused.
         NewEvent::from_body(body(
             R"({"title":"x","starts_at":"2026-05-01T10:00:00Z","ends_at":"2026-05-01T11:00:00Z","all_day":1})"));
       },
       "bad_request", "Field 'all_day' must be true or false."},
      {"search limit", [] { SearchQuery::from_params("x", "ten"); }, "bad_request",
       "Parameter 'limit' must be a number."},
      {"blank child", [] { ChildLinkRequest::from_body(body(R"({"child_email":" "})")); },
       "bad_request", "Field 'child_email' is required."},
      {"login", [] { LoginRequest::from_body(body(R"({"email":"a@b.c"})")); }, "bad_request",
       "Field 'password' is required."},
  };
  // Cases run one after another in a single test, so a wrong answer in one case does not hide the
  // results of the rest.
  for (const auto& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const http::ApiError& e) {
      EXPECT_EQ(e.status(), 400) << c.what;
      EXPECT_EQ(e.code(), c.code) << c.what;
      if (*c.message != '\0') {
        EXPECT_EQ(std::string(e.what()), c.message) << c.what;
      }
    }
  }
}

// Readers tell an absent field from one sent as null, and drop fields they do not take.
TEST(RecordParsing, KeepsWhatWasGivenAndOnlyThat) {
  const auto profile = ProfileUpdate::from_body(body(R"({"avatar_url":null,"locale":"de"})"));
  EXPECT_FALSE(profile.display_name);
  EXPECT_EQ(profile.locale, "de");
  ASSERT_TRUE(profile.avatar_url);  // given, as none
  EXPECT_FALSE(*profile.avatar_url);
  // An empty body leaves avatar_url absent altogether, unlike the explicit null above.
  EXPECT_FALSE(ProfileUpdate::from_body(body("{}")).avatar_url);

  const auto patch =
      EventPatch::from_body(body(R"({"title":"Swim","owner_id":"u-x","ends_at":null})"));
  // owner_id is dropped from the patch, while the null ends_at is kept in fields.
  EXPECT_EQ(patch.fields, json({{"title", "Swim"}, {"ends_at", nullptr}}));
  EXPECT_TRUE(patch.times_kept);  // a null end is no new end
  // Sending starts_at alone clears times_kept.
  EXPECT_FALSE(EventPatch::from_body(body(R"({"starts_at":"2026-05-01T10:00:00Z"})")).times_kept);

  const auto conversation =
      NewConversation::from_body(body(R"({"participant_ids":["a","me","a"],"title":""})"), "me");
  // The participants become a set, so the duplicate "a" collapses and the caller "me" is removed;
  // an empty title is treated as no title.
  EXPECT_EQ(conversation.participant_ids, std::set<std::string>{"a"});
  EXPECT_FALSE(conversation.title);

  const auto update =
      BrandingUpdate::from_body(body(R"({"tenant_id":"t-1","brand_color":"#000000"})"), "t-2");
  // A tenant_id in the body wins over the second argument, which applies only when the body names
  // none. tenant_id itself never lands in the patch.
  EXPECT_EQ(update.tenant_id, "t-1");
  EXPECT_EQ(update.patch, json({{"brand_color", "#000000"}}));
  EXPECT_EQ(BrandingUpdate::from_body(body("{}"), "t-2").tenant_id, "t-2");
}

TEST(RecordReplies, KeepTheirFields) {
  const User user{"u-1", "a@b.c", "Ann", std::nullopt, "en", true, false, true, "2026-01-01"};
  // With no memberships, a session holds an empty active_tenant_id and a null active_role. The
  // user object shows its flags but never password_hash.
  const json session = Session{user, {}};
  EXPECT_EQ(session["active_tenant_id"], "");
  EXPECT_TRUE(session["active_role"].is_null());
  EXPECT_EQ(session["user"]["must_change_password"], true);
  EXPECT_TRUE(session["user"]["avatar_url"].is_null());
  EXPECT_FALSE(session["user"].contains("password_hash"));

  // With one membership, its role "learner" becomes active_role, and both tokens appear at the top
  // level of the reply.
  const json signed_in = SignIn{{user, {{"t-1", "Harbor", "school", "learner", "2026-01-01"}}},
                                {"access", "2026-01-02", "refresh"}};
  EXPECT_EQ(signed_in["active_role"], "learner");
  EXPECT_EQ(signed_in["access_token"], "access");
  EXPECT_EQ(signed_in["refresh_token"], "refresh");

  EXPECT_EQ(
      profile_json(user),
      json({{"id", "u-1"}, {"display_name", "Ann"}, {"locale", "en"}, {"avatar_url", nullptr}}));
  // A default ChildLink is pending with no child fields; one holding a FollowedLearner becomes
  // linked with the learner's id and name.
  EXPECT_EQ(json(ChildLink{}), json({{"status", "pending"}}));
  EXPECT_EQ(json(ChildLink{FollowedLearner{"u-2", "Bo"}}),
            json({{"status", "linked"}, {"child_id", "u-2"}, {"display_name", "Bo"}}));
  // The two std::nullopt members are left out of the JSON rather than written as null.
  EXPECT_EQ(json(Notification{"n-1", "grade", "Graded", std::nullopt, "/x", "t", std::nullopt}),
            json({{"id", "n-1"},
                  {"kind", "grade"},
                  {"title", "Graded"},
                  {"link", "/x"},
                  {"created_at", "t"}}));
  // A numeric message id is written as the string "42".
  EXPECT_EQ(json(Message{42, "u-1", "Ann", "hi", "t"})["id"], "42");

  repo::TenantRow tenant;
  tenant.id = "t-1";
  // Passing false leaves plan, data_region, consent_dpa and created_at out of the branding JSON;
  // passing true includes all four.
  const json open = Branding::of(tenant, false);
  const json member = Branding::of(tenant, true);
  for (const char* key : {"plan", "data_region", "consent_dpa", "created_at"}) {
    EXPECT_FALSE(open.contains(key)) << key;
    EXPECT_TRUE(member.contains(key)) << key;
  }
}

}  // namespace
}  // namespace quillara::records
