#!/usr/bin/env bash
# Publishes Debian packages in the signed APT repository a reference server
# serves under /downloads/apt/ (DATA/downloads/apt): the packages join its pool
# (older versions stay), the index and Release are made with apt-ftparchive, and
# Release is signed (InRelease and Release.gpg) with the archive key, an
# OpenPGP secret key file. Beside them lie the public keyring and the
# quillara.sources file the download page tells visitors to fetch; the package
# itself carries the same two files.
#
#   scripts/publish-apt.sh <data> <key file> <origin> <package.deb>...
#
# A key protected by a passphrase reads it from the file named by
# QUILLARA_APT_KEY_PASSPHRASE_FILE.
set -euo pipefail
usage="usage: publish-apt.sh <data> <key file> <origin> <package.deb>..."
data="${1:?$usage}" key="${2:?$usage}" origin="${3:?$usage}"
shift 3
(($#)) || { echo "$usage" >&2; exit 1; }
[[ -s $key ]] || { echo "publish-apt: no key file $key" >&2; exit 1; }

downloads="$data/downloads"
repo="$downloads/apt"
stage="$downloads/.apt.new"
home="$(mktemp -d)"
trap 'gpgconf --homedir "$home" --kill all 2>/dev/null || true; rm -rf "$home" "$stage"' EXIT
mkdir -p "$downloads"
rm -rf "$stage"
# The next state is made beside the served one and swapped in, so apt never
# reads an index that does not match its Release.
if [[ -d $repo/pool ]]; then
  mkdir -p "$stage" && cp -a "$repo/pool" "$stage/pool"
fi
for deb in "$@"; do
  name="$(dpkg-deb -f "$deb" Package)" version="$(dpkg-deb -f "$deb" Version)"
  arch="$(dpkg-deb -f "$deb" Architecture)"
  dir="$stage/pool/main/${name:0:1}/$name"
  mkdir -p "$dir"
  cp "$deb" "$dir/${name}_${version}_$arch.deb"
done

suite=stable
index="$stage/dists/$suite/main/binary-amd64"
mkdir -p "$index"
(cd "$stage" && apt-ftparchive packages pool >"dists/$suite/main/binary-amd64/Packages")
gzip -9n -k "$index/Packages"
apt-ftparchive \
  -o APT::FTPArchive::Release::Origin=Quillara -o APT::FTPArchive::Release::Label=Quillara \
  -o APT::FTPArchive::Release::Suite=$suite -o APT::FTPArchive::Release::Codename=$suite \
  -o APT::FTPArchive::Release::Architectures=amd64 -o APT::FTPArchive::Release::Components=main \
  -o APT::FTPArchive::Release::Description="Quillara desktop app" \
  release "$stage/dists/$suite" >"$home/Release"
mv "$home/Release" "$stage/dists/$suite/Release"

gpg=(gpg --batch --quiet --homedir "$home" --pinentry-mode loopback)
if [[ -n ${QUILLARA_APT_KEY_PASSPHRASE_FILE:-} ]]; then
  gpg+=(--passphrase-file "$QUILLARA_APT_KEY_PASSPHRASE_FILE")
else
  gpg+=(--passphrase '')
fi
"${gpg[@]}" --import "$key" 2>/dev/null
"${gpg[@]}" --digest-algo SHA512 --clearsign -o "$stage/dists/$suite/InRelease" "$stage/dists/$suite/Release"
"${gpg[@]}" --digest-algo SHA512 --armor --detach-sign -o "$stage/dists/$suite/Release.gpg" \
  "$stage/dists/$suite/Release"
"${gpg[@]}" --export >"$stage/quillara-archive-keyring.pgp"
cat >"$stage/quillara.sources" <<SOURCES
Types: deb
URIs: $origin/downloads/apt
Suites: $suite
Components: main
Architectures: amd64
Signed-By: /usr/share/keyrings/quillara-archive-keyring.pgp
SOURCES
chmod -R a+rX "$stage"

rm -rf "$repo.old"
[[ -d $repo ]] && mv "$repo" "$repo.old"
mv "$stage" "$repo"
rm -rf "$repo.old"
echo "publish-apt: $(find "$repo/pool" -name '*.deb' | wc -l) packages in $repo"
