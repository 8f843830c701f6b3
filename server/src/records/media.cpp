/*
 * Reads an upload body into UploadRequest, refusing purposes that upload_rule does not know, and
 * maps a stored file's seven columns by position onto MediaFileRow.
 */
#include "records/media.hpp"

#include <cstdint>

#include "core/uploads.hpp"
#include "http/errors.hpp"

namespace quillara::records {

UploadRequest UploadRequest::from_body(const http::Body& body) {
  UploadRequest r;
  r.purpose = body.required_string("purpose", 40);
  if (!upload_rule(r.purpose)) {
    throw http::bad_request("Unknown upload purpose '" + r.purpose + "'.");
  }
  // An absent filename becomes empty.
  r.filename = body.optional_string("filename", 255).value_or("");
  r.content_type = body.required_string("content_type", 100);
  // The base64 data is passed SIZE_MAX as its limit.
  r.data_base64 = body.required_string("data_base64", SIZE_MAX);
  return r;
}

MediaFileRow MediaFileRow::from_row(const db::Statement& st) {
  return {st.text(0),  st.optional_text(1), st.text(2), st.text(3),
          st.int64(4), st.optional_text(5), st.text(6)};
}

}  // namespace quillara::records
