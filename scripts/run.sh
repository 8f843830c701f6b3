#!/usr/bin/env bash
# Starts the reference server with demo data and opens the desktop window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}" port="${2:-8787}"
data="${3:-${XDG_DATA_HOME:-$HOME/.local/share}/quillara/server}"
cd "$root"

server="$build/server/quillara-server"
host="$build/host/quillara"

if [[ -x $server ]]; then
  # The download page offers the installer `make package` built.
  installers=()
  [[ -d $build/package ]] && installers=(--installers "$build/package")
  "$server" --port "$port" --data "$data" "${installers[@]}" &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    curl -fsS "http://127.0.0.1:$port/api/health" >/dev/null 2>&1 && break
    sleep 0.1
  done
  echo "reference server on http://127.0.0.1:$port (browser edition too)"
fi

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display found: set DISPLAY (or run under xvfb-run) to open the desktop window." >&2
  [[ -n ${server_pid:-} ]] && wait "$server_pid"
  exit 1
fi
"$host"
