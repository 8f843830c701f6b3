#!/usr/bin/env bash
# host_exe_stripped_kb: the release executable, stripped, with the whole client
# packed in. host_ready_ms, host_ready_floor_ratio and host_first_paint_ms:
# start-up in real windows under Xvfb, on a private session bus with an
# unlocked Secret Service as on a desktop (host/bench/ready.mjs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
release="$build/host/quillara"
# The same host with the WebDriver switch, and the bare window beside it.
host="$build/host/quillara-automation"
bare="$build/host/host_bare_window"

if [[ -x $release ]]; then
  stripped="$(mktemp)"
  trap 'rm -f "$stripped"' EXIT
  strip -o "$stripped" "$release"
  echo "bench: host_exe_stripped_kb $(( $(stat -c %s "$stripped") / 1024 )) KB"
else
  echo "host_ready: $release is not built" >&2
fi

if [[ ! -x $host || ! -x $bare ]]; then
  echo "host_ready: $host and $bare are built with the benchmarks" >&2
  exit 0
fi
export NO_AT_BRIDGE=1
# The session bus and the keyring chatter on both streams; keep the results
# and real errors.
xvfb-run -a -s "-screen 0 1600x1000x24" "$root/host/tests/with_secret_service.sh" \
  node "$root/host/bench/ready.mjs" "$host" "$bare" "${QUILLARA_BENCH_RUNS:-5}" \
  2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry' -e 'GNOME_KEYRING' -e 'MIT-MAGIC-COOKIE' >&2) | grep '^bench:'
