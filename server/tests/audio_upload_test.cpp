// Listening clips: the types and the size the audio studio takes are the ones the server takes.
#include <gtest/gtest.h>

#include "core/crypto.hpp"
#include "core/shared_rules.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;

// The first bytes of a file of each format, padded to `size` bytes.
std::string clip(const std::string& head, std::size_t size) {
  // The head is copied and then zero-filled to exactly `size` bytes, so a successful upload must
  // report `size` as its byte_size; a head longer than `size` would be cut short instead.
  std::string bytes = head;
  bytes.resize(size, '\0');
  return bytes;
}

TEST(AudioUpload, TakesTheSharedTypesUpToTheSharedLimit) {
  const auto& audio = shared_rules().audio;
  // Pinning the shared limit here means a change to it fails at once, rather than silently moving
  // the "exactly the limit" and "one byte over" cases along with it.
  ASSERT_EQ(audio.max_bytes, 25'165'824u);  // 24 MiB
  TestServer server;
  const auto publisher = server.login(demo("publisher"));
  const std::string mp3 = "ID3\x04";
  // Built with an explicit length of 12 because the header holds NUL bytes, where the const char*
  // constructor would stop reading.
  const std::string wav = std::string("RIFF\0\0\0\0WAVE", 12);
  struct Case {
    const char* what;
    std::string type;
    std::string bytes;
    int status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"mp3", "audio/mpeg", clip(mp3, 64), 201, ""},
      {"aac", "audio/aac", clip("\xFF\xF1\x50\x80", 64), 201, ""},
      {"m4a", "audio/mp4",
       clip(std::string("\0\0\0\x20"
                        "ftypM4A ",
                        12),
            64),
       201, ""},
      {"wav", "audio/wav", clip(wav, 64), 201, ""},
      {"wav typed x-wav", "audio/x-wav", clip(wav, 64), 201, ""},
      {"ogg", "audio/ogg", clip("OggS", 64), 201, ""},
      {"webm", "audio/webm", clip("\x1A\x45\xDF\xA3", 64), 201, ""},
      {"m4a typed x-m4a", "audio/x-m4a",
       clip(std::string("\0\0\0\x20"
                        "ftypM4A ",
                        12),
            64),
       415, "unsupported_type"},
      {"flac", "audio/flac", clip("fLaC", 64), 415, "unsupported_type"},
      {"aac that is not", "audio/aac", clip("OggS", 64), 415, "type_mismatch"},
      {"exactly the limit", "audio/mpeg", clip(mp3, audio.max_bytes), 201, ""},
      {"one byte over", "audio/mpeg", clip(mp3, audio.max_bytes + 1), 413, "payload_too_large"},
      // Other attachments keep their own, smaller limit.
      {"an image over 20 MiB", "image/png",
       clip("\x89PNG\r\n\x1A\n", std::size_t{20} * 1024 * 1024 + 1), 413, "payload_too_large"},
  };
  // All cases share one server and one publisher session, so earlier uploads stay stored; each
  // case checks only its own reply.
  for (const auto& c : cases) {
    const auto r = server.post("/api/media/upload",
                               {{"purpose", "attachment"},
                                {"filename", "clip"},
                                {"content_type", c.type},
                                {"data_base64", crypto::base64_encode(c.bytes)}},
                               publisher);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.substr(0, 200);
    if (c.status == 201) {
      // byte_size counts the decoded bytes, not the base64 text, so the "exactly the limit" case
      // must report 25,165,824.
      EXPECT_EQ(r.json["byte_size"], c.bytes.size()) << c.what;
    } else {
      // value("error", "") gives an empty string when the reply has no error field, so a refusal
      // without a code fails against the expected one.
      EXPECT_EQ(r.json.value("error", ""), c.error) << c.what;
    }
  }
}

}  // namespace
}  // namespace quillara::testing
