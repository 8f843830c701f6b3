#!/usr/bin/env bash
# Prints one line per benchmark: "bench: <name> <value> <unit>".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
cd "$root"
shopt -s nullglob
for b in "$build"/*/*_bench; do
  [[ -x $b ]] && "$b"
done
for s in scripts/bench.d/*.sh; do
  bash "$s" "$build"
done
