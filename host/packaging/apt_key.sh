#!/bin/sh
# Writes the APT archive's public keyring (binary OpenPGP, as Signed-By wants
# it) from the signing key of the release:
#   apt_key.sh <key dir> <keyring out> [<secret key file>]
# Without a secret key file, one is made once in <key dir>/archive-secret.asc
# (readable by its owner only) and kept, so every package of this build folder
# names the same key and publish-update.sh signs with it.
set -eu
dir="$1" keyring="$2" secret="${3:-}"
home="$(mktemp -d)"
trap 'gpgconf --homedir "$home" --kill all 2>/dev/null || true; rm -rf "$home"' EXIT
if [ -z "$secret" ]; then
  secret="$dir/archive-secret.asc"
  if [ ! -s "$secret" ]; then
    mkdir -p "$dir"
    chmod 700 "$dir"
    gpg --batch --quiet --homedir "$home" --pinentry-mode loopback --passphrase '' \
        --quick-generate-key "Quillara archive (development build) <archive@quillara.example>" \
        ed25519 sign never
    (umask 077 && gpg --batch --quiet --homedir "$home" --armor --export-secret-keys >"$secret.part")
    mv "$secret.part" "$secret"
  fi
fi
gpg --batch --quiet --homedir "$home" --import "$secret" 2>/dev/null
gpg --batch --quiet --homedir "$home" --export >"$keyring.part"
test -s "$keyring.part" || { echo "apt_key: no key in $secret" >&2; exit 1; }
mv "$keyring.part" "$keyring"
