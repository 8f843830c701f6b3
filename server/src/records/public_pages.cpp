/*
 * Maps public profile and publisher page rows onto records by column position. The publisher's
 * about text is parsed from stored JSON with "" as the fallback. PublisherPage is written with
 * book_count taken from its books, and with logo_url and website only when set.
 */
#include "records/public_pages.hpp"

#include "db/stored_json.hpp"

namespace quillara::records {

PublicProfileRow PublicProfileRow::from_row(const db::Statement& st) {
  PublicProfileRow p;
  p.user_id = st.text(0);
  p.slug = st.text(1);
  p.visible = st.boolean(2);
  p.headline = st.text(3);
  p.about = st.text(4);
  p.show_publishers = st.boolean(5);
  p.updated_at = st.text(6);
  p.display_name = st.text(7);
  p.minor = st.boolean(8);
  return p;
}

PublisherPageRow PublisherPageRow::from_row(const db::Statement& st) {
  return {st.text(0), db::stored_json(st.text(1), ""), st.optional_text(2), st.text(3)};
}

void to_json(nlohmann::json& out, const PublisherPage& p) {
  out = {{"slug", p.slug},
         {"name", p.name},
         {"about", p.about},
         {"book_count", p.books.size()},
         {"books", p.books}};
  if (p.logo_url) {
    out["logo_url"] = *p.logo_url;
  }
  if (p.website) {
    out["website"] = *p.website;
  }
}

}  // namespace quillara::records
