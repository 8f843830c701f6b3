#!/bin/sh
# Builds the Debian package into a scratch folder and checks what it installs:
# the executable, the menu entry and the icons, a post-install script that only
# refreshes caches, and a package that unpacks into an empty root and runs from
# there far enough to ask for a display.
#   check_package.sh <build dir>
set -eu
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch" >/dev/null)
deb="$scratch/Quillara-linux-amd64.deb"
test -s "$deb" || { echo "no package at $deb"; exit 1; }

listing="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/quillara ./usr/share/applications/quillara.desktop \
            ./usr/share/icons/hicolor/512x512/apps/quillara.png \
            ./usr/share/icons/hicolor/192x192/apps/quillara.png; do
  echo "$listing" | grep -q " $path\$" || { echo "missing $path"; echo "$listing"; exit 1; }
done
echo "$listing" | grep -q '^-rwxr-xr-x .* ./usr/bin/quillara$' || { echo "quillara is not executable"; exit 1; }

info="$(dpkg-deb -I "$deb")"
for field in "Package: quillara" "Architecture: amd64" "Depends: .*libwebkit2gtk-4.1"; do
  echo "$info" | grep -q "^ $field" || { echo "control lacks $field"; echo "$info"; exit 1; }
done
echo "$info" | grep -q ' postinst' || { echo "no postinst"; exit 1; }

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$root/DEBIAN"
# The post-install runs on a bare system: with no cache tools on the path it still succeeds.
PATH=/nonexistent /bin/sh "$root/DEBIAN/postinst" configure
grep -q '^Exec=quillara$' "$root/usr/share/applications/quillara.desktop"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quillara" 2>&1)" && code=0 || code=$?
test "$code" -eq 101 || { echo "installed app exited with $code: $out"; exit 1; }
echo "package ok: $(stat -c %s "$deb") bytes"
