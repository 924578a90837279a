#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Idempotent: does nothing (and touches no package list) when everything is present.
set -euo pipefail

# wixl builds the installer packages; openssl and osslsigncode make the throw-away signers and
# signatures of the signed-path tests; time measures a tool's peak memory in its tests.
# wine32:i386 runs the 32-bit build's programs under WOW64 in the same 64-bit prefixes; it needs
# the i386 architecture, whose package lists must be read before it can be found.
packages=(cmake make mingw-w64 mingw-w64-tools wine64 wine32:i386 libwine-dev rapidjson-dev googletest wixl msitools
    openssl osslsigncode time clang-format)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture"
    "${sudo[@]}" dpkg --add-architecture i386
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
