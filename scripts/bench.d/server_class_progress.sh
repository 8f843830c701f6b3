#!/usr/bin/env bash
# server_class_progress_ms: a teacher reads GET /classes/{id}/progress and /stats of a class of
# 40 learners holding 20,000 answers, beside as many answers of learners outside the class;
# the p99 of 200 requests of each, the larger of the two.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
requests=200

if [[ ! -x $server ]]; then
  echo "server_class_progress: $server is missing; build first" >&2
  exit 1
fi
if ! command -v sqlite3 >/dev/null; then
  echo "server_class_progress: sqlite3 is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
start_reference_server server_class_progress "$server"

# 80 learners of the demo school, the first 40 in the class; 250 answers each over 30 days on
# nine topics, about 60 % right, and an open review for every fifth answer.
sqlite3 -cmd '.timeout 10000' "$work/data/quillara.db" <<'SQL'
BEGIN;
INSERT INTO users (id, email, display_name, password_hash, created_at)
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80)
  SELECT 'u-bench-' || i, 'bench' || i || '@bench.invalid', 'Bench learner ' || i, 'x',
         '2026-01-01T00:00:00.000Z' FROM n;
INSERT INTO memberships (user_id, tenant_id, role, since)
  SELECT id, 't-riverside', 'learner', created_at FROM users WHERE id LIKE 'u-bench-%';
INSERT INTO classes (id, tenant_id, teacher_id, name, created_at)
  VALUES ('c-bench', 't-riverside', 'u-teacher', 'Bench class', '2026-01-01T00:00:00.000Z');
INSERT INTO class_members (class_id, learner_id)
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
  SELECT 'c-bench', 'u-bench-' || i FROM n;
INSERT INTO answers (user_id, book_id, component_id, correct, chosen_index, topic, at)
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39999)
  SELECT 'u-bench-' || (i % 80 + 1), 'bk-light', 'bk-light-c' || (i % 3 + 1) || '-p1-k2',
         (i * 7) % 10 < 6, 0, 'Topic ' || (i % 9),
         strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 43200) || ' minutes') FROM n;
INSERT INTO retention_items (id, user_id, book_id, component_id, page_id, wrong_count,
                             first_failed_at, last_failed_at, next_review_at, resolved)
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7999)
  SELECT 'r-bench-' || i, 'u-bench-' || (i % 80 + 1), 'bk-light', 'q-bench-' || i, NULL, 1,
         '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z', '2026-01-01T02:00:00.000Z',
         i % 3 = 0 FROM n;
COMMIT;
SQL

token="$(curl -fsS -X POST "$base/api/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"teacher@demo.quillara.test","password":"quillara-demo"}' |
  sed -n 's/.*"access_token":"\([^"]*\)".*/\1/p')"
[[ -n $token ]] || { echo "server_class_progress: sign-in failed" >&2; exit 1; }

# p99 in milliseconds of `requests` sequential reads of one path.
p99() {
  local path="$1"
  for _ in $(seq 1 "$requests"); do
    curl -fsS -o /dev/null -w '%{time_total}\n' -H "Authorization: Bearer $token" "$base$path"
  done | sort -n | awk -v n="$requests" '{ t[NR] = $1 } END {
    i = int(n * 0.99 + 0.999); if (i > NR) i = NR; printf "%.2f\n", t[i] * 1000 }'
}

progress="$(p99 /api/classes/c-bench/progress)"
stats="$(p99 /api/classes/c-bench/stats)"
awk -v a="$progress" -v b="$stats" 'BEGIN { printf "bench: server_class_progress_ms %.2f ms\n", (a > b ? a : b) }'
