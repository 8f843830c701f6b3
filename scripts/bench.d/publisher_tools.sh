#!/usr/bin/env bash
# wizard_pages_per_s: a publisher imports a generated 200-page PDF with 2 questions per page,
# offline (no AI service), in one request; pages divided by the request's time.
# analytics_ms: p99 of 200 reads of GET /publisher/analytics over 200,000 stored answers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
pages=200
requests=200

if [[ ! -x $server ]]; then
  echo "publisher_tools: $server is missing; build first" >&2
  exit 1
fi
for tool in sqlite3 python3 curl; do
  command -v "$tool" >/dev/null || { echo "publisher_tools: $tool is missing" >&2; exit 1; }
done

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
start_reference_server publisher_tools "$server"

# A plain PDF of $pages pages, each a heading-free page of ten sentences in Helvetica.
python3 - "$work/book.pdf" "$pages" <<'PY'
import sys
path, pages = sys.argv[1], int(sys.argv[2])
words = ("light travels through water glass prisms mirrors shadows colours rainbow lenses "
         "reflection refraction surface angle source energy wavelength spectrum").split()
objects = []
def add(body):
    objects.append(body)
    return len(objects)
font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
page_ids = []
pages_id = len(objects) + 2 * pages + 1
for p in range(pages):
    lines = []
    for s in range(10):
        w = [words[(p * 7 + s * 3 + k) % len(words)] for k in range(9)]
        lines.append("The " + " ".join(w) + " of page %d line %d." % (p + 1, s + 1))
    text = "BT /F1 11 Tf 50 780 Td 14 TL " + " ".join("(%s) '" % l for l in lines) + " ET"
    stream = text.encode()
    content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
    page_ids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 595 842] "
                        b"/Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>"
                        % (pages_id, font, content)))
kids = b" ".join(b"%d 0 R" % i for i in page_ids)
assert add(b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % pages) == pages_id
catalog = add(b"<< /Type /Catalog /Pages %d 0 R >>" % pages_id)
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
    len(objects) + 1, catalog, xref)
open(path, "wb").write(out)
PY

token="$(curl -fsS -X POST "$base/api/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"publisher@demo.quillara.test","password":"quillara-demo"}' |
  sed -n 's/.*"access_token":"\([^"]*\)".*/\1/p')"
[[ -n $token ]] || { echo "publisher_tools: sign-in failed" >&2; exit 1; }

seconds="$(curl -fsS -o "$work/import.json" -w '%{time_total}' -H "Authorization: Bearer $token" \
  -F "pdf=@$work/book.pdf;type=application/pdf" -F 'meta={"questions_per_page":2}' \
  "$base/api/wizard/pdf-import")"
grep -q "\"page_count\":$pages" "$work/import.json" ||
  { echo "publisher_tools: import failed: $(cat "$work/import.json")" >&2; exit 1; }
awk -v s="$seconds" -v p="$pages" 'BEGIN { printf "bench: wizard_pages_per_s %.1f pages/s\n", p / s }'

# 200,000 answers of 2,000 readers to the demo publisher's two books over 60 days.
sqlite3 -cmd '.timeout 10000' "$work/data/quillara.db" <<'SQL'
BEGIN;
INSERT INTO users (id, email, display_name, password_hash, created_at)
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
  SELECT 'u-bench-' || i, 'bench' || i || '@bench.invalid', 'Bench reader ' || i, 'x',
         '2026-01-01T00:00:00.000Z' FROM n;
INSERT INTO enrollments (user_id, book_id, tenant_id, created_at)
  SELECT id, CASE WHEN substr(id, 9) % 2 = 0 THEN 'bk-light' ELSE 'bk-numbers' END,
         't-riverside', created_at FROM users WHERE id LIKE 'u-bench-%';
INSERT INTO answers (user_id, book_id, component_id, correct, chosen_index, topic, at)
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999)
  SELECT 'u-bench-' || (i % 2000 + 1),
         CASE WHEN (i % 2000 + 1) % 2 = 0 THEN 'bk-light' ELSE 'bk-numbers' END,
         CASE WHEN (i % 2000 + 1) % 2 = 0 THEN 'bk-light' ELSE 'bk-numbers' END
           || '-c' || (i % 3 + 1) || '-p1-k' || (i % 2 + 2),
         (i * 7) % 10 < 6, 0, 'Topic ' || (i % 9),
         strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 86400) || ' minutes') FROM n;
COMMIT;
ANALYZE;
SQL

p99() {
  local path="$1"
  for _ in $(seq 1 "$requests"); do
    curl -fsS -o /dev/null -w '%{time_total}\n' -H "Authorization: Bearer $token" "$base$path"
  done | sort -n | awk -v n="$requests" '{ t[NR] = $1 } END {
    i = int(n * 0.99 + 0.999); if (i > NR) i = NR; printf "%.2f\n", t[i] * 1000 }'
}
echo "bench: analytics_ms $(p99 /api/publisher/analytics) ms"
