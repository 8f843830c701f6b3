#pragma once
// Pure rules about how a request names its session and what a session may do.
#include <string>
#include <string_view>

namespace quillara {

// The token of an "Authorization: Bearer <token>" header; the scheme name is matched without
// regard to case, as HTTP schemes are. Empty when the header carries no bearer token.
std::string bearer_token_of(std::string_view authorization);

// What an account on a temporary password may call before it has chosen its own: read itself
// and its workspace's look (the first-password screen shows both) and change the password.
// Signing out needs no session and is always possible.
bool allowed_before_password_change(std::string_view method, std::string_view path);

}  // namespace quillara
