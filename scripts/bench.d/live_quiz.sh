#!/usr/bin/env bash
# livequiz_poll_p99_ms and livequiz_errors: one live quiz room with 1,000 players, each polling
# every 1.5 s and answering every question, while the host steps through 10 questions.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
players="${QUILLARA_BENCH_PLAYERS:-1000}"

if [[ ! -x $server ]]; then
  echo "live_quiz: $server is missing; build first" >&2
  exit 1
fi

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
# Every simulated player connects from 127.0.0.1.
start_reference_server live_quiz "$server" --max-connections-per-address 4096

# The players are extra learner accounts of the demo school, with the demo password.
db="$work/data/quillara.db"
sqlite3 "$db" <<SQL
.timeout 10000
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $players)
INSERT INTO users (id, email, display_name, locale, password_hash, created_at)
SELECT 'u-bench-' || i, 'bench' || i || '@demo.quillara.test', 'Player ' || i, 'en',
       (SELECT password_hash FROM users WHERE id = 'u-learner'), created_at
FROM n, (SELECT created_at FROM users WHERE id = 'u-learner');
INSERT INTO memberships (user_id, tenant_id, role, since)
SELECT id, 't-riverside', 'learner', created_at FROM users WHERE id LIKE 'u-bench-%';
SQL

node "$root/scripts/bench.d/live_quiz_load.mjs" "$base" "$players"
