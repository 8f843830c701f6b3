#!/usr/bin/env bash
# editor_open_ms and editor_block_save_ms: the studio's book editor in headless Chromium,
# opening a generated book of 1,000 pages and saving a block of the demo draft book on a
# fresh reference server that serves the built browser client.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"
client="$root/web/dist/lumetra/browser"

if [[ ! -x $server ]]; then
  echo "editor: $server is missing; build first" >&2
  exit 1
fi
if [[ ! -f $client/index.html ]]; then
  echo "editor: the web client is not built (cd web && npx ng build)" >&2
  exit 1
fi

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
start_reference_server editor "$server" --web "$client"

node "$root/web/bench/editor.bench.mjs" "$base" | grep '^bench:'
