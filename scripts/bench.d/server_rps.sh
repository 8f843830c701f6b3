#!/usr/bin/env bash
# Throughput and p99 latency of the reference server on loopback: reading a full book and
# recording an answer, each driven by wrk for a few seconds with a learner's token.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
duration="${QUILLARA_BENCH_SECONDS:-4}"

if [[ ! -x $server ]]; then
  echo "server_rps: $server is missing; build first" >&2
  exit 1
fi
if ! command -v wrk >/dev/null; then
  echo "server_rps: wrk is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
start_reference_server server_rps "$server"

token="$(curl -fsS -X POST "$base/api/auth/login" -H 'Content-Type: application/json' \
  -d '{"email":"learner2@demo.quillara.test","password":"quillara-demo"}' |
  sed -n 's/.*"access_token":"\([^"]*\)".*/\1/p')"
[[ -n $token ]] || { echo "server_rps: sign-in failed" >&2; exit 1; }

cat >"$work/answer.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"book_id":"bk-light","component_id":"bk-light-c2-p1-k2","correct":false,"chosen":{"index":2}}'
LUA

# Prints "<requests per second> <p99 in ms>" from wrk's --latency report.
measure() {
  local report
  report="$(wrk -t2 -c8 -d"${duration}s" --latency -H "Authorization: Bearer $token" "$@")"
  local rps p99
  rps="$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$report")"
  p99="$(awk '$1 == "99%" {
      v = $2; unit = v; sub(/[0-9.]+/, "", unit); sub(/[a-z]+$/, "", v);
      if (unit == "us") v = v / 1000; else if (unit == "s") v = v * 1000; else if (unit == "m") v = v * 60000;
      printf "%.2f", v }' <<<"$report")"
  echo "$rps $p99"
}

read -r rps p99 < <(measure "$base/api/books/bk-light/full")
echo "bench: server_book_full_rps $rps req/s"
echo "bench: server_book_full_p99_ms $p99 ms"
read -r rps p99 < <(measure -s "$work/answer.lua" "$base/api/me/answers")
echo "bench: server_post_answer_rps $rps req/s"
echo "bench: server_post_answer_p99_ms $p99 ms"
