#!/usr/bin/env bash
# hxconfig doctor under Wine, against real states of the machine, each set up with regsvr32,
# reg and files: its exit status, its verdict and the finding that explains the verdict.
# Usage: hxconfig_doctor_test.sh WINE_RUN PREFIX HXCONFIG_EXE PELMORA_DLL EVENTRELAY_DLL SIGNING_DIR BITS
# SIGNING_DIR holds the signed copies that the signed_binaries fixture makes; BITS (64 or 32) is
# the architecture of the build, whose registry view the cases use.
set -uo pipefail

wine_run=("$1" "$2")
prefix=$2
command=("$1" "$2" "$3")
pelmora=$4
eventrelay=$5
signing=$6
bits=$7
arch=$([ "$bits" = 64 ] && echo x64 || echo x86)
install_value=$([ "$bits" = 64 ] && echo 'Install Dir' || echo 'Install Dir32')
install_key='HKLM\SOFTWARE\HALVEX\TAMROK'
list_key='HKLM\SOFTWARE\Halvex\Tamrok\List\eventrelay.dll'

# Inside the prefix, so that every path has a drive letter of its own.
work=$prefix/drive_c/doctor-test
work_windows='C:\doctor-test'
source "$(dirname "$0")/command_check.sh"
source "$(dirname "$0")/machine_keys.sh"

windows_path() { "${wine_run[@]}" winepath -w "$1" | tr -d '\r'; }
signed_pelmora=$signing/pelmora-A/Pelmora.dll
registered=""
unregister() {
    [ -n "$registered" ] && "${wine_run[@]}" regsvr32 /s /u "$(windows_path "$registered")" >/dev/null 2>&1
    registered=""
}
register() {
    unregister
    "${wine_run[@]}" regsvr32 /s "$(windows_path "$1")" >/dev/null 2>&1 || fail "regsvr32 $1"
    registered=$1
}
cleanup() {
    unregister
    put_back_keys doctor
    rm -rf "$work"
}
trap cleanup EXIT
keep_keys doctor "$install_key"

reg() { "${wine_run[@]}" reg "$@" >/dev/null 2>&1; }
set_install_folder() { reg add "$install_key" /v "$install_value" /d "$1" /f; }
# The library in the install folder: the built one (unsigned) or a copy signed by A or B.
place_library() {
    case $1 in
    unsigned) cp "$eventrelay" "$work/install/" ;;
    *) cp "$signing/eventrelay-$1/EventRelay.dll" "$work/install/" ;;
    esac
}

# The machine states, each from a clean start: nothing registered, no install folder value, no
# block-list entry, an empty install folder.
setup() {
    unregister
    reg delete "$install_key" /f
    rm -rf "$work"
    mkdir -p "$work/client" "$work/install"
    case $1 in
    healthy)
        register "$pelmora"; set_install_folder "$work_windows\\install"; place_library unsigned ;;
    not-registered)
        set_install_folder "$work_windows\\install"; place_library unsigned ;;
    relative-install-folder)
        register "$pelmora"; set_install_folder 'doctor-test\install'; place_library unsigned ;;
    no-library)
        register "$pelmora"; set_install_folder "$work_windows\\install" ;;
    block-entry)
        register "$pelmora"; set_install_folder "$work_windows\\install"; place_library unsigned
        "${command[@]}" reg set "$list_key" 1.0.0.0 sz 1.0.0.0 >/dev/null 2>&1 || fail "block-list entry" ;;
    signed-same-signer)
        register "$signed_pelmora"; set_install_folder "$work_windows\\install"; place_library A ;;
    signed-other-signer)
        register "$signed_pelmora"; set_install_folder "$work_windows\\install"; place_library B ;;
    unsigned-beside-signed)
        register "$signed_pelmora"; set_install_folder "$work_windows\\install"; place_library unsigned ;;
    esac
}

built=$(windows_path "$pelmora")
signed=$(windows_path "$signed_pelmora")
signer_a='CN=Pelmora Test Signer A, O=Pelmora Tests'
signer_b='CN=Pelmora Test Signer B, O=Pelmora Tests'
library="$work_windows\\install"
report="verdict: a report from $work_windows\\client\\"
published="$report would be published ($arch)"
not_published="$report would not be published: $arch: "

# case | exit status | the finding that explains it | verdict
while IFS='|' read -r name status finding verdict; do
    setup "$name"
    "${command[@]}" doctor --client "$work_windows\\client" --view "$bits" >"$work/out" 2>"$work/err"
    actual=$?
    out=$(tr -d '\r' <"$work/out")
    expect_equal "$name: exit status" "$actual" "$status"
    expect_equal "$name: verdict" "$(tail -n 1 <<<"$out")" "$verdict"
    if ! grep -Fxq -- "$arch: $finding" <<<"$out"; then
        fail "$name: finding" "want: $arch: $finding" "got:" "$out"
    fi
done <<CASES
healthy|0|search $library: EventRelay.dll 1.0.0.0, unsigned|$published
healthy|0|class: per machine $built, 2.3.150.0, unsigned|$published
not-registered|1|class: not registered|$report would not be published: the class is registered in no selected view
relative-install-folder|1|$install_value: doctor-test\\install (not fully qualified: never searched)|${not_published}no EventRelay.dll found
relative-install-folder|1|search doctor-test\\install: skipped, not a fully qualified folder|${not_published}no EventRelay.dll found
no-library|1|search $library: no EventRelay.dll|${not_published}no EventRelay.dll found
block-entry|0|block list: EventRelay.dll is never checked (a known library); the entry for 1.0.0.0 has no effect|$published
signed-same-signer|0|trust: accepted (server signed by $signer_a, EventRelay.dll signed by $signer_a)|$published
signed-other-signer|1|trust: refused (server signed by $signer_a, EventRelay.dll signed by $signer_b)|${not_published}EventRelay.dll is refused by the trust check
unsigned-beside-signed|1|trust: refused (server signed by $signer_a, EventRelay.dll unsigned)|${not_published}EventRelay.dll is refused by the trust check
unsigned-beside-signed|1|class: per machine $signed, 2.3.150.0, signed by $signer_a|${not_published}EventRelay.dll is refused by the trust check
CASES

# The client's own folder comes first: a library there is found before the install folder's.
setup no-library
cp "$eventrelay" "$work/client/"
"${command[@]}" doctor --client "$work_windows\\client" --view "$bits" >"$work/out" 2>&1
expect_equal "library beside the client" "$(tr -d '\r' <"$work/out" | grep -F "$arch: search")" \
    "$arch: search $work_windows\\client\\: EventRelay.dll 1.0.0.0, unsigned
$arch: search $library: not searched, found before"

check "unknown word" 64 '' "doctor takes --client FOLDER and --view 64|32|both, not '--clients'" doctor --clients x
check "client without folder" 64 '' '--client needs a folder' doctor --client

finish
