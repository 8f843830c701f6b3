#!/usr/bin/env bash
# clang-format and clang-tidy for C++, ESLint and Prettier for the web client.
#   scripts/lint.sh [--gate] [build-dir]
# With --gate (as `make test` runs it), clang-tidy checks only the function-size rule: the full
# set of checks costs about ten minutes of both cores, so it stays with `make lint`.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
gate=false
if [[ ${1:-} == --gate ]]; then
  gate=true
  shift
fi
build="${1:-build}"
cd "$root"
status=0

mapfile -t cpp < <(git ls-files '*.cpp' '*.hpp' '*.h' | grep -E '^(host|server)/')
if ((${#cpp[@]})); then
  echo "== clang-format"
  clang-format --dry-run -Werror "${cpp[@]}" || status=1
  echo "== clang-tidy"
  mapfile -t tus < <(printf '%s\n' "${cpp[@]}" | grep '\.cpp$' | grep -v '_test\.cpp$')
  if [[ ! -f $build/compile_commands.json ]]; then
    echo "clang-tidy: $build/compile_commands.json is missing; configure first"
    status=1
  elif ((${#tus[@]})); then
    checks=()
    $gate && checks=(--checks='-*,readability-function-size')
    # Files in parallel; each file's findings are kept together.
    findings=$(printf '%s\n' "${tus[@]}" |
      xargs -P "$(nproc)" -n 4 sh -c 'out=$(clang-tidy "$@" 2>/dev/null); printf "%s\n" "$out"' \
        clang-tidy -p "$build" --quiet "${checks[@]}")
    if grep -qE 'warning:|error:' <<<"$findings"; then
      grep -v '^$' <<<"$findings"
      status=1
    fi
  fi
fi

echo "== eslint"
(cd web && npx eslint .) || status=1
echo "== prettier"
(cd web && npx prettier --check . --log-level warn) || status=1
exit $status
