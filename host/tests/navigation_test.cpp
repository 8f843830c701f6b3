#include "core/navigation.hpp"

#include <gtest/gtest.h>

#include "core/url.hpp"

namespace quillara {
namespace {

constexpr NavigationScope kScope{.private_scheme = "quillara", .private_host = "app.localhost"};
constexpr auto kAllow = NavigationDecision::kAllow;
constexpr auto kOpen = NavigationDecision::kOpenExternally;

TEST(NavigationRule, DecidesBySchemeAndWholeHost) {
  const std::pair<std::string_view, NavigationDecision> cases[] = {
      // the packaged client and the inert schemes
      {"quillara://app.localhost/index.html", kAllow},
      {"quillara://app.localhost/study", kAllow},
      {"about:blank", kAllow},
      {"about:srcdoc", kAllow},
      {"blob:quillara://app.localhost/4f1c", kAllow},
      {"data:text/html,hi", kAllow},
      // local hosts over http(s), any port (the development server on 4200)
      {"http://localhost:4200/", kAllow},
      {"http://localhost/", kAllow},
      {"https://localhost/x?y#z", kAllow},
      {"http://app.localhost/", kAllow},
      {"https://app.localhost:8443/a", kAllow},
      // everything else goes to the default handler
      {"https://example.com/", kOpen},
      {"http://127.0.0.1:8787/", kOpen},
      {"http://[::1]:4200/", kOpen},
      {"http://localhost.evil.example/", kOpen},
      {"http://app.localhost.evil.example/", kOpen},
      {"http://evillocalhost/", kOpen},
      {"http://sub.localhost/", kOpen},
      {"http://localhost./", kOpen},
      {"http://LOCALHOST/", kOpen},
      {"http://evil.example/localhost", kOpen},
      {"http://evil.example/?h=localhost", kOpen},
      {"http://evil.example#@localhost", kOpen},
      {"http://localhost@evil.example/", kOpen},
      {"http://localhost:4200@evil.example/", kOpen},
      {"http://app.localhost:secret@evil.example/", kOpen},
      {"http://evil.example\\@localhost/", kOpen},
      {"http://evil.example/\\@localhost/", kOpen},
      {"ftp://localhost/", kOpen},
      {"ws://localhost/", kOpen},
      {"mailto:someone@example.com", kOpen},
      {"tel:+15550100", kOpen},
      {"file:///etc/passwd", kOpen},
      {"javascript:alert(1)", kOpen},
      {"QUILLARA://app.localhost/", kOpen},
      {"quillara-evil://app.localhost/", kOpen},
      {"", kOpen},
      {"localhost:4200", kOpen},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(decide_navigation(url, kScope), expected) << url;
  }
}

TEST(NewWindowRule, NeverOpensAWindow) {
  for (auto url : {"quillara://app.localhost/x", "https://example.com/", "about:blank"}) {
    EXPECT_EQ(decide_new_window(url), kOpen) << url;
  }
}

TEST(LinkOpening, AcceptsWebMailAndPhoneAddressesOnly) {
  const std::pair<std::string_view, bool> cases[] = {
      {"https://example.com/a", true},
      {"http://example.com", true},
      {"mailto:a@example.com", true},
      {"tel:+15550100", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"quillara://app.localhost/", false},
      {"data:text/html,x", false},
      {"smb://host/share", false},
      {"HTTPS://example.com", false},
      {"", false},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(may_open_externally(url), expected) << url;
  }
}

TEST(UrlOrigin, SchemeHostAndExplicitPort) {
  EXPECT_EQ(url_origin("quillara://app.localhost/index.html"), "quillara://app.localhost");
  EXPECT_EQ(url_origin("http://localhost:4200/x"), "http://localhost:4200");
  EXPECT_EQ(url_origin("http://localhost@evil.example/"), "http://evil.example");
  EXPECT_EQ(url_origin("about:blank"), std::nullopt);
  EXPECT_EQ(url_origin("data:text/html,quillara://app.localhost/"), std::nullopt);
}

}  // namespace
}  // namespace quillara
