#!/usr/bin/env bash
# Installs everything the build and the tests need, and only what is missing.
# Safe to run again: a second run checks and returns in a few seconds.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

debian_packages=(
  # toolchain
  build-essential cmake pkg-config git ca-certificates
  clang-format clang-tidy
  # desktop host
  libwebkit2gtk-4.1-dev webkit2gtk-driver libgtk-3-dev libsecret-1-dev
  libbrotli-dev libsodium-dev libcurl4-openssl-dev nlohmann-json3-dev
  # reference server
  libboost-dev libsqlite3-dev libssl-dev libpoppler-cpp-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev wrk openssl sqlite3 qpdf libcairo2-dev
  xvfb xauth dbus-x11 dbus-bin dbus-daemon gnome-keyring x11-utils imagemagick
  chromium
  # Linux package: icons, Debian's checker, the signed APT repository
  librsvg2-bin lintian apt-utils gnupg man-db
  # fonts for Latin, Arabic, Devanagari, CJK and emoji
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
)

missing=()
for p in "${debian_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: run as root (or install the packages above)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node.js 20.19 or newer drives the web build.
if ! command -v node >/dev/null 2>&1; then
  echo "setup: Node.js 20.19+ with npm is required" >&2
  exit 1
fi
node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)' || {
  echo "setup: Node.js $(node --version) is too old; 20.19 or newer is required" >&2
  exit 1
}

# npm ci only when the lock file changed since the last install.
cd "$root/web"
stamp=node_modules/.setup-lock-hash
want="$(sha256sum package-lock.json | cut -d' ' -f1)"
if [[ ! -f $stamp || "$(cat "$stamp")" != "$want" ]]; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
  echo "$want" >"$stamp"
fi
