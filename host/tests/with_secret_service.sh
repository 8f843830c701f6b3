#!/usr/bin/env bash
# Runs a command inside a private D-Bus session that has an unlocked Secret
# Service (gnome-keyring), with its keyring in a scratch folder.
set -euo pipefail

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data" "$scratch/config" "$scratch/cache" "$scratch/run"
chmod 700 "$scratch/run"
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
unset GNOME_KEYRING_CONTROL

inner='
  printf "%s" "quillara-test-keyring" |
    gnome-keyring-daemon --unlock --components=secrets >/dev/null
  # Wait until the service owns its bus name, so nothing activates a second,
  # locked daemon.
  for _ in $(seq 1 200); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true"; then
      exec "$@"
    fi
    sleep 0.05
  done
  echo "the Secret Service did not start" >&2
  exit 1
'
dbus-run-session -- bash -c "$inner" bash "$@"
