#pragma once
// The workspace a call is about (people, licences, the studio's lists, classes).
#include <optional>
#include <string>

#include "http/router.hpp"

namespace quillara::routes {

// `tenant_id` in the query, else in the body (when the call has one), else none: the service
// takes the caller's first workspace that fits the call.
inline std::optional<std::string> workspace_param(http::RequestContext& ctx, bool with_body) {
  if (!ctx.query("tenant_id").empty()) {
    return ctx.query("tenant_id");
  }
  return with_body ? ctx.body().optional_string("tenant_id", 80) : std::nullopt;
}

}  // namespace quillara::routes
