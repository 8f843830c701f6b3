# Sourced by the benchmark scripts: starts the reference server on a free port
# with a fresh data folder, sets `base` to its origin and stops it on exit.
#   start_reference_server <name for messages> <server binary> [more server options]
start_reference_server() {
  local name="$1" server="$2"
  shift 2
  work="$(mktemp -d)"
  server_pid=""
  trap stop_reference_server EXIT
  "$server" --port 0 --data "$work/data" --fast-hash "$@" \
    >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  base=""
  for _ in $(seq 1 300); do
    base="$(sed -n '1s/^listening on \(http:\/\/[^ ]*\)$/\1/p' "$work/server.out")"
    [[ -n $base ]] && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; exit 1; }
    sleep 0.1
  done
  echo "$name: the server did not start" >&2
  exit 1
}

stop_reference_server() {
  if [[ -n ${server_pid:-} ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "${work:?}"
}
