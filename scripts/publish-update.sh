#!/usr/bin/env bash
# Offers a signed desktop update from a reference server data folder:
# copies the executable to DATA/downloads/quillara-<version> and makes it the
# `desktop` record of DATA/releases.json, signed with the build folder's own
# update key (development builds verify against it). The Linux package of the
# same build (`make package`), when there is one, goes to DATA/downloads/ too,
# where the download page offers it, and into the signed APT repository under
# DATA/downloads/apt/ (scripts/publish-apt.sh), from which package installs
# update. The repository is signed with the OpenPGP key file QUILLARA_APT_KEY
# (environment or the build's setting), by default the build folder's own (host/apt-keys/archive-secret.asc, made
# with the build's first package).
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
package="$build/package/Quillara-linux-amd64.deb"
if [[ -f $package ]]; then
  mkdir -p "$data/downloads"
  # Copied under a temporary name and renamed, so a download never sees half a file.
  cp "$package" "$data/downloads/.Quillara-linux-amd64.deb.part"
  mv -f "$data/downloads/.Quillara-linux-amd64.deb.part" "$data/downloads/Quillara-linux-amd64.deb"
  echo "publish-update: Linux package $(stat -c %s "$package") bytes"
  apt_key="${QUILLARA_APT_KEY:-$(sed -n 's/^QUILLARA_APT_KEY:FILEPATH=//p' "$build/CMakeCache.txt")}"
  apt_key="${apt_key:-$build/host/apt-keys/archive-secret.asc}"
  "$root/scripts/publish-apt.sh" "$data" "$apt_key" "$origin" "$package"
fi
