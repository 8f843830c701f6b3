#!/bin/sh
# Builds the Debian package into a scratch folder and runs Debian's checker on
# it: any error, warning or information tag fails, and the package has no overrides.
#   lintian_package.sh <build dir>
set -eu
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch" >/dev/null)
deb="$scratch/Quillara-linux-amd64.deb"
echo "lintian --info --display-info --fail-on error,warning,info Quillara-linux-amd64.deb"
lintian --info --display-info --fail-on error,warning,info "$deb"
echo "lintian: no tags"
