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

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$server" --port 0 --data "$work/data" --fast-hash >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=""
for _ in $(seq 1 300); do
  port="$(sed -n '1s/^listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")"
  [[ -n $port ]] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; exit 1; }
  sleep 0.1
done
[[ -n $port ]] || { echo "server_rps: the server did not start" >&2; exit 1; }
base="http://127.0.0.1:$port"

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
