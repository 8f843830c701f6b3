#!/usr/bin/env bash
# Runs every suite: native (CTest), web unit (Vitest) and end to end (Playwright).
# Each suite runs even when an earlier one failed; the exit code reports all.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
cd "$root"

failed=()

echo "== native tests"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || failed+=(native)

echo "== web unit tests"
(cd web && npx ng test --watch=false) || failed+=(web)

if [[ -f web/e2e/run.mjs ]]; then
  echo "== end-to-end tests"
  (cd web && QUILLARA_BUILD="$root/$build" node e2e/run.mjs) || failed+=(e2e)
fi

if ((${#failed[@]})); then
  echo "FAILED suites: ${failed[*]}"
  exit 1
fi
echo "all suites passed"
