#!/usr/bin/env bash
# Signs built Windows binaries in place with an Authenticode signature (SHA-256), as a release
# is signed. CERTIFICATE is PEM (the signer's certificate, optionally followed by its chain);
# KEY its PEM private key. With --timestamp URL the signature is counter-signed by that RFC 3161
# time-stamping service, so that it stays valid after the certificate expires.
# Usage: scripts/sign.sh [--timestamp URL] CERTIFICATE KEY FILE...
set -euo pipefail

usage() {
    echo "usage: $(basename "$0") [--timestamp URL] CERTIFICATE KEY FILE..." >&2
    exit 64
}

timestamp=()
if [ "${1:-}" = "--timestamp" ]; then
    [ $# -ge 2 ] || usage
    timestamp=(-ts "$2")
    shift 2
fi
[ $# -ge 3 ] || usage
certificate=$1
key=$2
shift 2

command -v osslsigncode >/dev/null || "$(dirname "$0")/setup.sh"
for file in "$@"; do
    [ -f "$file" ] || { echo "$(basename "$0"): no file $file" >&2; exit 1; }
    signed="$file.signing"
    # A file signed before is signed anew, not given a second signature.
    rm -f "$signed"
    osslsigncode remove-signature -in "$file" -out "$signed" >/dev/null 2>&1 || cp "$file" "$signed"
    unsigned="$signed.unsigned"
    mv "$signed" "$unsigned"
    if ! osslsigncode sign -certs "$certificate" -key "$key" -h sha256 "${timestamp[@]}" \
        -in "$unsigned" -out "$signed" >/dev/null; then
        rm -f "$unsigned" "$signed"
        echo "$(basename "$0"): cannot sign $file" >&2
        exit 1
    fi
    rm -f "$unsigned"
    mv "$signed" "$file"
done
