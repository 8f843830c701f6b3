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

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
start_reference_server reader "$server" --web "$client"

node "$root/web/bench/reader.bench.mjs" "$base" | grep '^bench:'
