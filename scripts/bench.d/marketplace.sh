#!/usr/bin/env bash
# marketplace_rps: anonymous reads of the public catalogue (the demo workspace's) by wrk with 64
# connections, beside the health check measured the same way. marketplace_open_ms: the catalogue
# page in headless Chromium once a publisher has published 500 more books (see the .mjs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
client="$root/web/dist/lumetra/browser"
duration="${QUILLARA_BENCH_SECONDS:-5}"
connections=64

if [[ ! -x $server ]]; then
  echo "marketplace: $server is missing; build first" >&2
  exit 1
fi
if [[ ! -f $client/index.html ]]; then
  echo "marketplace: the web client is not built (cd web && npx ng build)" >&2
  exit 1
fi
for tool in wrk; do
  if ! command -v "$tool" >/dev/null; then
    echo "marketplace: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
start_reference_server marketplace "$server" --web "$client"

rps() {
  wrk -t2 -c"$connections" -d"${duration}s" "$@" | awk '/^Requests\/sec:/ {printf "%.0f", $2}'
}

health="$(rps "$base/api/health")"
market="$(rps "$base/api/public/marketplace")"
echo "bench: marketplace_rps $market req/s"
echo "bench: marketplace_health_rps $health req/s"
echo "bench: marketplace_to_health_ratio $(awk -v m="$market" -v h="$health" \
  'BEGIN {printf "%.2f", (h > 0 ? m / h : 0)}') (goal >= 0.3)"

node "$root/web/bench/marketplace.bench.mjs" "$base" | grep '^bench:'
