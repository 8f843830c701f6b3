#!/usr/bin/env bash
# host_first_paint_ms: process start to the client's first paint under Xvfb,
# on a private session bus with an unlocked Secret Service as on a desktop.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
# The window is driven through WebDriver: the automation twin of the host.
host="$build/host/quillara-automation"
if [[ ! -x $host ]]; then
  echo "host_first_paint: $host is not built" >&2
  exit 0
fi
export NO_AT_BRIDGE=1
# The session bus and the keyring chatter on both streams; keep the result and
# real errors.
xvfb-run -a -s "-screen 0 1600x1000x24" "$root/host/tests/with_secret_service.sh" \
  node "$root/host/bench/first_paint.mjs" "$host" 3 \
  2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry' -e 'GNOME_KEYRING' -e 'MIT-MAGIC-COOKIE' >&2) | grep '^bench:'
