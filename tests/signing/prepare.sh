#!/usr/bin/env bash
# Makes throw-away signers and signed copies of built binaries for the tests of the signed
# path, at test time: nothing signed and no key is kept in the repository. A root and two
# code-signing certificates (signers A and B) issued by it, then, below OUT:
#   own/            copies of the test executable: signed by A, signed by A with a byte changed
#                   afterwards (a signature that does not verify), unsigned
#   library/A|B|unsigned|A-changed/LIBRARY   the test library signed so
#   pelmora-A/Pelmora.dll, eventrelay-A|B/EventRelay.dll
# Usage: prepare.sh OUT SIGN_SH TEST_EXE LIBRARY PELMORA_DLL EVENTRELAY_DLL
set -euo pipefail

[ $# -eq 6 ] || { echo "usage: prepare.sh OUT SIGN_SH TEST_EXE LIBRARY PELMORA_DLL EVENTRELAY_DLL" >&2; exit 64; }
out=$(realpath -m "$1") sign=$(realpath "$2") test_exe=$(realpath "$3") library=$(realpath "$4")
pelmora=$(realpath "$5") eventrelay=$(realpath "$6")
rm -rf "$out"
mkdir -p "$out/signers"
cd "$out/signers"

openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 2 \
    -subj "/CN=Pelmora Test Root" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
for signer in A B; do
    openssl req -newkey rsa:2048 -nodes -keyout "$signer.key" -out "$signer.csr" \
        -subj "/CN=Pelmora Test Signer $signer/O=Pelmora Tests" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
        >"$signer.ext"
    openssl x509 -req -in "$signer.csr" -CA root.pem -CAkey root.key -CAcreateserial -days 2 \
        -extfile "$signer.ext" -out "$signer.cert.pem" 2>/dev/null
    cat "$signer.cert.pem" root.pem >"$signer.pem"
done

# Signed copy: sign_copy SIGNER SOURCE TARGET (SIGNER "unsigned" copies only).
sign_copy() {
    mkdir -p "$(dirname "$3")"
    cp "$2" "$3"
    if [ "$1" != unsigned ]; then
        "$sign" "$out/signers/$1.pem" "$out/signers/$1.key" "$3"
    fi
}
# One byte of the DOS stub's text: covered by the signature's digest, harmless to the loader.
change_a_byte() {
    printf 'X' | dd of="$1" bs=1 seek=80 conv=notrunc status=none
}

name=$(basename "$test_exe" .exe)
sign_copy A "$test_exe" "$out/own/$name-A.exe"
sign_copy A "$test_exe" "$out/own/$name-A-changed.exe"
change_a_byte "$out/own/$name-A-changed.exe"
sign_copy unsigned "$test_exe" "$out/own/$name-unsigned.exe"

library_name=$(basename "$library")
for variant in A B unsigned; do
    sign_copy "$variant" "$library" "$out/library/$variant/$library_name"
done
sign_copy A "$library" "$out/library/A-changed/$library_name"
change_a_byte "$out/library/A-changed/$library_name"

sign_copy A "$pelmora" "$out/pelmora-A/Pelmora.dll"
for signer in A B; do
    sign_copy "$signer" "$eventrelay" "$out/eventrelay-$signer/EventRelay.dll"
done
