#!/bin/sh
# Builds the Debian package into a scratch folder and checks what it installs:
# the executable, the menu entry naming the window's class, the icons in every
# hicolor size, the manual page, the APT source of the build's platform origin
# with its keyring, maintainer scripts that add that source on first
# installation and remove it on purge (never shipped under /etc), and a
# package that unpacks into an empty root and runs from there far enough to ask
# for a display.
#   check_package.sh <build dir>
set -eu
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch" >/dev/null)
deb="$scratch/Quillara-linux-amd64.deb"
test -s "$deb" || { echo "no package at $deb"; exit 1; }

listing="$(dpkg-deb -c "$deb")"
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
paths="./usr/bin/quillara ./usr/share/applications/quillara.desktop
  ./usr/share/icons/hicolor/scalable/apps/quillara.svg ./usr/share/man/man1/quillara.1.gz
  ./usr/share/doc/quillara/copyright ./usr/share/doc/quillara/changelog.gz
  ./usr/share/quillara/quillara.sources ./usr/share/keyrings/quillara-archive-keyring.pgp"
for size in 16 24 32 48 64 128 256 512; do
  paths="$paths ./usr/share/icons/hicolor/${size}x$size/apps/quillara.png"
done
for path in $paths; do
  echo "$listing" | grep -q " $path\$" || { echo "missing $path"; echo "$listing"; exit 1; }
done
echo "$listing" | grep -q '^-rwxr-xr-x .* ./usr/bin/quillara$' || { echo "quillara is not executable"; exit 1; }

info="$(dpkg-deb -I "$deb")"
for field in "Package: quillara" "Architecture: amd64" "Depends: .*libwebkit2gtk-4.1"; do
  echo "$info" | grep -q "^ $field" || { echo "control lacks $field"; echo "$info"; exit 1; }
done
echo "$info" | grep -q ' postinst' || { echo "no postinst"; exit 1; }
echo "$listing" | grep -q ' ./etc/' && { echo "the package ships files under /etc"; exit 1; }

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$root/DEBIAN"
# The maintainer scripts run in the unpacked tree as dpkg --root runs them, on a bare system:
# with only the essential tools on the path (no cache tools) they still succeed. A first
# installation adds the APT source; an upgrade never brings back one the administrator
# removed; a purge removes it.
bare="$scratch/bin"
mkdir -p "$bare" "$root/etc/apt/sources.list.d"
ln -s "$(command -v cp)" "$bare/cp"
ln -s "$(command -v chmod)" "$bare/chmod"
ln -s "$(command -v rm)" "$bare/rm"
maintainer() {
  script="$1"
  shift
  DPKG_ROOT="$root" PATH="$bare" /bin/sh "$root/DEBIAN/$script" "$@"
}
maintainer postinst configure
sources="$root/etc/apt/sources.list.d/quillara.sources"
cmp -s "$sources" "$root/usr/share/quillara/quillara.sources" || { echo "no APT source added"; exit 1; }
rm "$sources"
maintainer postinst configure 0.1.0
test ! -e "$sources" || { echo "an upgrade brought back the removed APT source"; exit 1; }
maintainer postinst configure
maintainer postrm purge
test ! -e "$sources" || { echo "purge left the APT source"; exit 1; }
cp "$root/usr/share/quillara/quillara.sources" "$sources"
grep -q '^Exec=quillara$' "$root/usr/share/applications/quillara.desktop"
grep -qx "StartupWMClass=$(setting QUILLARA_APP_ID)" "$root/usr/share/applications/quillara.desktop"
# Every icon is the size its folder names.
for size in 16 24 32 48 64 128 256 512; do
  identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/quillara.png" |
    grep -qx "${size}x$size" || { echo "icon of ${size}x$size has another size"; exit 1; }
done
# The APT source points at the build's platform origin and the shipped keyring.
grep -qx "URIs: $(setting QUILLARA_PLATFORM_ORIGIN)/downloads/apt" "$sources"
grep -qx "Signed-By: /usr/share/keyrings/quillara-archive-keyring.pgp" "$sources"
gpg --show-keys "$root/usr/share/keyrings/quillara-archive-keyring.pgp" >/dev/null
# The manual page renders without complaint.
test -z "$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/quillara.1.gz" 2>&1 >/dev/null)"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quillara" 2>&1)" && code=0 || code=$?
test "$code" -eq 101 || { echo "installed app exited with $code: $out"; exit 1; }
echo "package ok: $(stat -c %s "$deb") bytes"
