#include "update/update_route.hpp"

namespace quillara::update {

UpdateRoute update_route(const std::optional<std::filesystem::path>& executable) {
  if (!executable || !executable->is_absolute()) {
    return UpdateRoute::self;
  }
  // Compared by components, so /usr2/… or /home/me/usr/… are not under /usr.
  const auto path = executable->lexically_normal();
  auto part = path.begin();
  if (part == path.end() || *part != "/" || ++part == path.end() || *part != "usr") {
    return UpdateRoute::self;
  }
  return ++part == path.end() ? UpdateRoute::self : UpdateRoute::package;
}

std::string_view route_name(UpdateRoute route) {
  return route == UpdateRoute::package ? "package" : "self";
}

}  // namespace quillara::update
