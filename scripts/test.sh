#!/usr/bin/env bash
# Runs every suite: lint (formatting, ESLint, the function-size rule), native (CTest), web unit
# (Vitest) and end to end (Playwright).
# Each suite runs even when an earlier one failed; the exit code reports all.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# With --build, setting up, building and packaging run first and count as a suite.
with_build=false
if [[ ${1:-} == --build ]]; then
  with_build=true
  shift
fi
build="${1:-build}"
cd "$root"

failed=()
durations=()

# Runs one suite, noting its duration and whether it failed.
suite() {
  local name=$1
  shift
  echo "== $name"
  local started=$SECONDS
  "$@" || failed+=("$name")
  durations+=("$(printf '%-16s %4d s' "$name" $((SECONDS - started)))")
}

if $with_build; then
  suite build make --no-print-directory package BUILD="$build"
  if ((${#failed[@]})); then
    echo "FAILED: the build"
    exit 1
  fi
fi
suite lint scripts/lint.sh --gate "$build"
suite native ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
suite web bash -c 'cd web && npx ng test --watch=false'
if [[ -f web/e2e/run.mjs ]]; then
  suite e2e bash -c "cd web && QUILLARA_BUILD='$root/$build' node e2e/run.mjs"
fi

echo "== suite durations"
printf '%s\n' "${durations[@]}"
printf '%-16s %4d s\n' total "$SECONDS"

if ((${#failed[@]})); then
  echo "FAILED suites: ${failed[*]}"
  exit 1
fi
echo "all suites passed"
