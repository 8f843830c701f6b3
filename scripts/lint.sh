#!/usr/bin/env bash
# clang-format and clang-tidy for C++, ESLint and Prettier for the web client.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
cd "$root"
status=0

mapfile -t cpp < <(git ls-files '*.cpp' '*.hpp' '*.h' | grep -E '^(host|server)/')
if ((${#cpp[@]})); then
  echo "== clang-format"
  clang-format --dry-run -Werror "${cpp[@]}" || status=1
  echo "== clang-tidy"
  mapfile -t tus < <(printf '%s\n' "${cpp[@]}" | grep '\.cpp$' | grep -v '_test\.cpp$')
  if [[ -f $build/compile_commands.json ]] && ((${#tus[@]})); then
    clang-tidy -p "$build" --quiet "${tus[@]}" 2>/dev/null | grep -E 'warning:|error:' && status=1
  fi
fi

echo "== eslint"
(cd web && npx eslint .) || status=1
echo "== prettier"
(cd web && npx prettier --check . --log-level warn) || status=1
exit $status
