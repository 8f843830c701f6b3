#!/usr/bin/env bash
# search_index_pages_per_s and search_p99_ms: 5,000 pages of generated text written through the
# content API into a publisher's book, then 200 searches of the editor over it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
server="$build/server/quillara-server"

if [[ ! -x $server ]]; then
  echo "search: $server is missing; build first" >&2
  exit 1
fi

# shellcheck source=../lib/reference-server.sh
source "$root/scripts/lib/reference-server.sh"
start_reference_server search "$server"

node "$root/scripts/bench.d/search_load.mjs" "$base" | grep '^bench:'
