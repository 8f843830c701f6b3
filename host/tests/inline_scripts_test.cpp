#include "inline_scripts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillara::tools {
namespace {

TEST(InlineScripts, FindsScriptsWithoutSrc) {
  const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
      {"<script>a()</script>", {"a()"}},
      {"<script src=\"x.js\"></script><script>b()</script>", {"b()"}},
      {"<SCRIPT type=\"module\">c()</SCRIPT >", {"c()"}},
      {"<script data-src=\"x.js\">d()</script>", {"d()"}},
      {"<script SRC=x.js defer></script>", {}},
      {"<script title='a>b' src=x.js></script>", {}},
      {"<script title=\"a>b\">e()</script>", {"e()"}},
      {"<scripts>f()</scripts>", {}},
      {"<script>\n  g();\n</script>", {"\n  g();\n"}},
      {"<script></script>", {""}},
  };
  for (const auto& [html, expected] : cases) {
    EXPECT_EQ(inline_scripts(html), expected) << html;
  }
}

TEST(InlineScripts, HashIsTheCspExpressionOfTheExactText) {
  EXPECT_EQ(csp_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_NE(csp_hash("a()"), csp_hash("a() "));
}

}  // namespace
}  // namespace quillara::tools
