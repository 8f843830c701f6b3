// State shared between the installer and the progress command: one instance
// for the whole process.
#pragma once

#include <atomic>
#include <cstdint>

namespace quillara::update {

struct InstallerState {
  // Set while an installation runs; taken and cleared by atomic exchange.
  std::atomic<bool> installing{false};
  // Bytes of the executable received so far in the current or last run.
  std::atomic<std::uint64_t> received{0};
  // Announced size of the executable; 0 when the server announced none.
  std::atomic<std::uint64_t> total{0};

  // Takes the installation lock; false when another installation holds it.
  bool try_lock() noexcept { return !installing.exchange(true); }
  void unlock() noexcept { installing.exchange(false); }
};

// Releases the installation lock on every way out unless released earlier.
class InstallationLock {
 public:
  explicit InstallationLock(InstallerState& state) noexcept : state_(&state) {}
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;
  ~InstallationLock() { release(); }
  void release() noexcept {
    if (state_ != nullptr) {
      state_->unlock();
      state_ = nullptr;
    }
  }

 private:
  InstallerState* state_;
};

InstallerState& installer_state();

}  // namespace quillara::update
