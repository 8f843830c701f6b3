#!/bin/bash
# The update route of a package install, for real: the release tool publishes
# the built package in the reference server's signed APT repository, and apt —
# with a sources list, keyring, state and cache of its own, never the
# machine's — accepts the signature and offers version N, then N+1 once that
# is published; a repository signed with another key is refused.
#   apt_repository_test.sh <build dir> <source dir>
set -euo pipefail
build="$1" source="$2"
scratch="$(mktemp -d)"
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb="$scratch/package/Quillara-linux-amd64.deb"
version="$(dpkg-deb -f "$deb" Version)"
next="${version%.*}.$((${version##*.} + 1))"
# Version N+1: the same files under the next version number.
dpkg-deb -R "$deb" "$scratch/next"
sed -i "s/^Version: .*/Version: $next/" "$scratch/next/DEBIAN/control"
dpkg-deb --root-owner-group -b "$scratch/next" "$scratch/quillara_$next.deb" >/dev/null

# The package's own APT source and keyring, from an unpacked tree.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
keyring="$root/usr/share/keyrings/quillara-archive-keyring.pgp"

"$build/server/quillara-server" --port 0 --data "$scratch/data" --no-demo --fast-hash \
  >"$scratch/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
  origin="$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$scratch/server.log")"
  [[ -n $origin ]] && break
  sleep 0.1
done
[[ -n $origin ]] || { echo "server did not start"; cat "$scratch/server.log"; exit 1; }

apt_dir="$scratch/apt"
mkdir -p "$apt_dir/sources" "$apt_dir/trusted" "$apt_dir/state/lists/partial" \
  "$apt_dir/cache/archives/partial"
touch "$apt_dir/state/status"
# The shipped source, pointed at this server and at the unpacked keyring.
sed -e "s|^URIs: .*|URIs: $origin/downloads/apt|" -e "s|^Signed-By: .*|Signed-By: $keyring|" \
  "$root/usr/share/quillara/quillara.sources" >"$apt_dir/sources/quillara.sources"
apt_options=(
  -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
  -o Dir::Etc::Trusted="$apt_dir/trusted/none.gpg" -o Dir::Etc::TrustedParts="$apt_dir/trusted"
  -o Dir::State="$apt_dir/state" -o Dir::State::status="$apt_dir/state/status"
  -o Dir::Cache="$apt_dir/cache" -o Acquire::http::Proxy::127.0.0.1=DIRECT
  -o APT::Sandbox::User="$(id -un)" -o Debug::NoLocking=1
)
update() { apt-get "${apt_options[@]}" -q update 2>&1; }
candidate() { apt-cache "${apt_options[@]}" policy quillara | sed -n 's/^ *Candidate: //p'; }

publish() { "$source/scripts/publish-apt.sh" "$scratch/data" "$1" "$origin" "$2" >/dev/null; }
key="$(sed -n 's/^QUILLARA_APT_KEY:FILEPATH=//p' "$build/CMakeCache.txt")"
key="${key:-$build/host/apt-keys/archive-secret.asc}"

publish "$key" "$deb"
out="$(update)" || { echo "apt-get update failed: $out"; exit 1; }
if grep -q '^[WE]:' <<<"$out"; then echo "apt-get update complained: $out"; exit 1; fi
[[ $(candidate) == "$version" ]] || { echo "expected $version, apt offers '$(candidate)'"; exit 1; }

publish "$key" "$scratch/quillara_$next.deb"
out="$(update)" || { echo "apt-get update failed: $out"; exit 1; }
if grep -q '^[WE]:' <<<"$out"; then echo "apt-get update complained: $out"; exit 1; fi
[[ $(candidate) == "$next" ]] || { echo "expected $next, apt offers '$(candidate)'"; exit 1; }
# The published source file names this server and the archive's keyring.
curl -fsS "$origin/downloads/apt/quillara.sources" | grep -qx "URIs: $origin/downloads/apt"
curl -fsS "$origin/downloads/apt/quillara-archive-keyring.pgp" | cmp -s - "$keyring"

# Signed with a key the package does not carry: apt refuses the repository.
"$source/host/packaging/apt_key.sh" "$scratch/other-key" "$scratch/other.pgp"
publish "$scratch/other-key/archive-secret.asc" "$scratch/quillara_$next.deb"
# (apt keeps the index it verified before, and says why it took nothing new.)
out="$(update)" || true
if ! grep -q '^W: .*NO_PUBKEY' <<<"$out"; then
  echo "apt-get update accepted a repository signed with another key: $out"
  exit 1
fi
echo "apt repository ok: $version, then $next; another key refused"
