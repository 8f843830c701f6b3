#!/usr/bin/env bash
# reader_open_ms and reader_page_switch_ms: the cloud reader in headless Chromium with a
# generated book of 1,000 pages and 5,000 questions; a learner signs in on a fresh reference
# server that serves the built browser client.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
client="$root/web/dist/lumetra/browser"

if [[ ! -x $server ]]; then
  echo "reader: $server is missing; build first" >&2
  exit 1
fi
if [[ ! -f $client/index.html ]]; then
  echo "reader: the web client is not built (cd web && npx ng build)" >&2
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

"$server" --port 0 --data "$work/data" --fast-hash --web "$client" \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
base=""
for _ in $(seq 1 300); do
  base="$(sed -n '1s/^listening on \(http:\/\/[^ ]*\)$/\1/p' "$work/server.out")"
  [[ -n $base ]] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; exit 1; }
  sleep 0.1
done
[[ -n $base ]] || { echo "reader: the server did not start" >&2; exit 1; }

node "$root/web/bench/reader.bench.mjs" "$base" | grep '^bench:'
