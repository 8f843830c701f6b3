#!/usr/bin/env bash
# update_verify_mb_per_s and update_verify_ratio: verifying a signed release
# file, set against this machine's `openssl speed -evp sha256` for 16 KiB
# blocks measured in the same run (best of three on each side; MB = 10^6 bytes).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
[[ $build = /* ]] || build="$root/$build"
verify="$build/host/host_update_verify"
if [[ ! -x $verify ]]; then
  echo "update_verify: $verify is not built" >&2
  exit 0
fi
if ! command -v openssl >/dev/null; then
  echo "update_verify: the openssl command is missing" >&2
  exit 0
fi

# openssl prints "sha256 <thousands of bytes per second>k" for the one block size.
openssl_mb_per_s() {
  openssl speed -evp sha256 -bytes 16384 -seconds 1 2>/dev/null |
    awk '$1 == "sha256" { sub(/k$/, "", $2); print $2 / 1000 }'
}

best_openssl=0
for _ in 1 2 3; do
  best_openssl=$(awk -v a="$best_openssl" -v b="$(openssl_mb_per_s)" 'BEGIN { print (b > a ? b : a) }')
done
line=$("$verify" | grep '^bench: update_verify_mb_per_s')
echo "$line"
verify_mb_per_s=$(awk '{ print $3 }' <<<"$line")
awk -v v="$verify_mb_per_s" -v o="$best_openssl" \
  'BEGIN { if (o > 0) printf "bench: update_verify_ratio %.3f ratio\n", v / o }'
