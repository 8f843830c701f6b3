#!/usr/bin/env bash
# Offers a signed desktop update from a reference server data folder:
# copies the executable to DATA/downloads/quillara-<version> and makes it the
# `desktop` record of DATA/releases.json, signed with the build folder's own
# update key (development builds verify against it).
#
#   scripts/publish-update.sh <executable> <version> [build] [data] [origin]
#
# Example, after `make build`: offer the test build quillara-next to `make run`:
#   scripts/publish-update.sh build/host/quillara-next 0.2.11
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
executable="${1:?usage: publish-update.sh <executable> <version> [build] [data] [origin]}"
version="${2:?usage: publish-update.sh <executable> <version> [build] [data] [origin]}"
build="${3:-build}"
data="${4:-${XDG_DATA_HOME:-$HOME/.local/share}/quillara/server}"
[[ $build = /* ]] || build="$root/$build"
# By default the origin the build's host was configured with.
origin="${5:-$(sed -n 's/^QUILLARA_PLATFORM_ORIGIN:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)}"
origin="${origin:-http://127.0.0.1:8787}"

tool="$build/host/quillara-release"
key="$build/host/update-keys/update_secret.key"
[[ -x $tool ]] || { echo "publish-update: $tool is not built" >&2; exit 1; }
[[ -f $key ]] || { echo "publish-update: no update key in $build (build the host first)" >&2; exit 1; }
mkdir -p "$data"
"$tool" publish "$key" "$version" "$origin" "$data" "$executable"
