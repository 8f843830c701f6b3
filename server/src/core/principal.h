#pragma once
#include <string>
#include <vector>

#include "core/access.h"

namespace quillara {

// The signed-in caller of a request.
struct Principal {
  std::string user_id;
  std::string session_id;
  std::vector<Membership> memberships;
};

}  // namespace quillara
