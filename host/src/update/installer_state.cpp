/*
 * Returns one process-wide InstallerState, created on first call.
 */
#include "update/installer_state.hpp"

namespace quillara::update {

InstallerState& installer_state() {
  static InstallerState state;
  return state;
}

}  // namespace quillara::update
