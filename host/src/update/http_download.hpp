// Downloads a release file into memory, hashing it as it arrives and
// reporting progress through the installer's counters.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "update/installer_state.hpp"
#include "update/release_signature.hpp"

namespace quillara::update {

// "404 Not Found": the status code and its standard reason phrase.
std::string status_text(long status);

struct DownloadFailure {
  // The whole error text of the installation ("download: ..." or, when the
  // HTTP client cannot be created, that error alone).
  std::string text;
};

struct Downloaded {
  Bytes body;
  std::string sha256_hex;  // of `body`, computed chunk by chunk during the transfer
};

// GET `url` with `user_agent`, redirects followed up to 10 hops and no overall
// time limit. When the response announces its length, `total` is set to it
// and the memory is reserved at once; `received` follows every chunk.
std::variant<Downloaded, DownloadFailure> download(const std::string& url,
                                                   std::string_view user_agent,
                                                   InstallerState& state);

}  // namespace quillara::update
