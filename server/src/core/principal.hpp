#pragma once
#include <string>
#include <vector>

#include "core/access.hpp"

namespace quillara {

// The signed-in caller of a request.
struct Principal {
  std::string user_id;
  std::string session_id;
  std::vector<Membership> memberships;
  // An account on a temporary password may only change it (and read itself) until it does.
  bool must_change_password = false;
};

}  // namespace quillara
