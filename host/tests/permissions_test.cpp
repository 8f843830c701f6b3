#include "core/permissions.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace quillara {
namespace {

TEST(Permissions, GrantsNotificationsToTheClientOnly) {
  const std::vector<std::string> client{"quillara://app.localhost"};
  using enum PermissionKind;
  const std::tuple<PermissionKind, std::string_view, bool> cases[] = {
      {kNotifications, "quillara://app.localhost/index.html", true},
      {kNotifications, "quillara://app.localhost/study/reader?page=2#q1", true},
      {kNotifications, "quillara://app.localhost.evil/", false},
      {kNotifications, "quillara://evil.app.localhost/", false},
      {kNotifications, "https://evil.example/quillara://app.localhost/", false},
      {kNotifications, "http://localhost:4200/", false},
      {kNotifications, "about:blank", false},
      {kNotifications, "", false},
      // Nothing else, not even for the client.
      {kOther, "quillara://app.localhost/index.html", false},
      {kOther, "https://evil.example/", false},
  };
  for (const auto& [kind, page, granted] : cases) {
    EXPECT_EQ(grants_permission(kind, page, client), granted)
        << static_cast<int>(kind) << " " << page;
  }
  // A development build's client comes from its development server.
  EXPECT_TRUE(grants_permission(kNotifications, "http://localhost:4200/lobby",
                                {"quillara://app.localhost", "http://localhost:4200"}));
}

}  // namespace
}  // namespace quillara
