#!/usr/bin/env bash
# The reference server on loopback, driven by wrk with 64 connections: throughput and p99 of a
# health check, a signed-in read of the demo book and recording an answer; the health check
# again while hundreds of slow clients hold connections; and resident memory after a flood
# of headers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
duration="${QUILLARA_BENCH_SECONDS:-15}"
connections=64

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
# The slow clients below all come from 127.0.0.1: the per-address cap is raised so they are
# really held open rather than refused.
start_reference_server server_rps "$server" --max-connections-per-address 4096
port="${base##*:}"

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
  report="$(wrk -t2 -c"$connections" -d"${duration}s" --latency "$@")"
  local rps p99
  rps="$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$report")"
  p99="$(awk '$1 == "99%" {
      v = $2; unit = v; sub(/[0-9.]+/, "", unit); sub(/[a-z]+$/, "", v);
      if (unit == "us") v = v / 1000; else if (unit == "s") v = v * 1000; else if (unit == "m") v = v * 60000;
      printf "%.2f", v }' <<<"$report")"
  echo "$rps $p99"
}

rss_mb() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$server_pid/status"; }

read -r health_rps p99 < <(measure "$base/api/health")
echo "bench: server_health_rps $health_rps req/s"
echo "bench: server_health_p99_ms $p99 ms"
read -r book_rps p99 < <(measure -H "Authorization: Bearer $token" "$base/api/books/bk-light/full")
echo "bench: server_book_full_rps $book_rps req/s"
echo "bench: server_book_full_p99_ms $p99 ms"
read -r rps p99 < <(measure -H "Authorization: Bearer $token" -s "$work/answer.lua" "$base/api/me/answers")
echo "bench: server_post_answer_rps $rps req/s"
echo "bench: server_post_answer_p99_ms $p99 ms"
echo "bench: server_book_to_health_ratio $(awk -v b="$book_rps" -v h="$health_rps" 'BEGIN {printf "%.2f", (h > 0 ? b / h : 0)}') (goal >= 0.3)"

# 500 sockets that send half a request head and 100 that announce a body and send none of it,
# held open (within the header and body deadlines) while the health check is measured.
slow=()
for _ in $(seq 1 500); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /api/health HTTP/1.1\r\nHost: x\r\n' >&"$fd"
  slow+=("$fd")
done
for _ in $(seq 1 100); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port"
  printf 'POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 4096\r\n\r\n{' >&"$fd"
  slow+=("$fd")
done
long="$duration"
duration=5
read -r _ p99 < <(measure "$base/api/health")
duration="$long"
echo "bench: server_slow_clients_health_p99_ms $p99 ms (goal < 50)"
for fd in "${slow[@]}"; do
  exec {fd}>&-
done

# Four requests of 100,000 headers each; the server must refuse them without keeping the memory.
idle="$(rss_mb)"
flood="$work/flood.txt"
{
  printf 'GET /api/health HTTP/1.1\r\nHost: x\r\n'
  for _ in $(seq 1 100000); do printf 'X-F: 1\r\n'; done
  printf '\r\n'
} >"$flood"
for _ in 1 2 3 4; do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port"
  cat "$flood" >&"$fd" 2>/dev/null || true
  timeout 5 head -c 64 <&"$fd" >/dev/null 2>&1 || true
  exec {fd}>&-
done
sleep 1
echo "bench: server_idle_rss_mb $idle MB"
echo "bench: server_header_flood_rss_mb $(rss_mb) MB (goal < 2x idle)"
