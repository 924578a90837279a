#!/usr/bin/env bash
# Both builds of Pelmora.dll registered in one prefix at once, each by its own regsvr32: a 64-bit
# client gets the x64 server and a 32-bit client the x86 one, each server finds its own bus
# library through the install folder of its registry view ("Install Dir" in the 64-bit view,
# "Install Dir32" in the 32-bit one), and unregistering one leaves the other working. A logging
# mechanism that hxconfig writes once reaches the 32-bit server too.
# Usage: side_by_side_test.sh WINE_RUN PREFIX X64_BUILD X86_BUILD
set -uo pipefail
source "$(dirname "$0")/command_check.sh"

wine_run=("$1" "$2")
prefix=$2
builds=([64]=$3 [32]=$4)
clsid='{E782BE15-9936-4A7F-8DF9-9AB95D229DF1}'
iid='{AC29BAF7-7EFF-4A82-8B29-76B1A3E27A6D}'
typelib='HKCR\TypeLib\{D69DDCCC-4880-4FD3-BE6F-DC13115E25E8}\1.0\0'
install_key='HKLM\SOFTWARE\HALVEX\TAMROK'
regsvr32=([64]='C:\windows\system32\regsvr32.exe' [32]='C:\windows\syswow64\regsvr32.exe')
not_registered='CoCreateInstance: REGDB_E_CLASSNOTREG (0x80040154)'

# Everything of the test lies in one folder of the prefix: a copy of each client (so that no bus
# library beside a built client is found first), and each architecture's bus library in a
# folder of its own, named by its registry view's install folder value.
work=$prefix/drive_c/side-by-side-test
work_windows='C:\side-by-side-test'

windows_path() { "${wine_run[@]}" winepath -w "$1" | tr -d '\r'; }
pelmora() { windows_path "${builds[$1]}/src/com/Pelmora.dll"; }

reg() { "${wine_run[@]}" reg "$@" 2>&1 | tr -d '\r'; }
# The default value of a key in one registry view, or nothing.
default_value() {
    reg query "$1" /ve "/reg:$2" | sed -n 's/^ *(Default) *REG_SZ *//p'
}

source "$(dirname "$0")/machine_keys.sh"
logs=$prefix/drive_c/ProgramData/Halvex/HXLOGS/_no_group/sbsreport

cleanup() {
    local bits
    put_back_keys side_by_side
    rm -rf "$logs"
    for bits in 64 32; do
        "${wine_run[@]}" "${regsvr32[$bits]}" /s /u "$(pelmora "$bits")" >/dev/null 2>&1
        reg delete "$install_key" /f "/reg:$bits" >/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT


cleanup
# After the cleanup above, which puts back what a killed run kept.
keep_keys side_by_side 'HKLM\SOFTWARE\Halvex\Logging'
mkdir -p "$work/client64" "$work/client32" "$work/bus64" "$work/bus32" "$work/empty"
for bits in 64 32; do
    cp "${builds[$bits]}/tools/hxreport/hxreport.exe" "$work/client$bits/" || exit 1
    cp "${builds[$bits]}/tools/eventrelay/EventRelay.dll" "$work/bus$bits/" || exit 1
done
# Each view names the other architecture's value an empty folder: a server that read the wrong
# value would find no bus library.
reg add "$install_key" /v 'Install Dir' /d "$work_windows\\bus64" /f /reg:64 >/dev/null
reg add "$install_key" /v 'Install Dir32' /d "$work_windows\\empty" /f /reg:64 >/dev/null
reg add "$install_key" /v 'Install Dir' /d "$work_windows\\empty" /f /reg:32 >/dev/null
reg add "$install_key" /v 'Install Dir32' /d "$work_windows\\bus32" /f /reg:32 >/dev/null

log=$work/messages.jsonl
: >"$log"
EVENTRELAY_LOG="$work_windows\\messages.jsonl"
export EVENTRELAY_LOG

register() { # BITS [/u]
    local status=0
    "${wine_run[@]}" "${regsvr32[$1]}" /s "${@:2}" "$(pelmora "$1")" || status=$?
    if [ "$status" -ne 0 ]; then
        fail "${regsvr32[$1]} ${*:2} (the $1-bit Pelmora.dll)" "exit status $status"
    fi
}

# report BITS UNIQUE_ID: what the client printed and its exit status, and the record it added.
report() {
    local before out status
    before=$(wc -l <"$log")
    out=$("${wine_run[@]}" "$work/client$1/hxreport.exe" "{\"UniqueId\":\"$2\",\"Type\":\"sbs\"}" 2>/dev/null)
    status=$?
    printf '%s (%s)' "$(tr -d '\r' <<<"$out")" "$status"
    tail -n +"$((before + 1))" "$log" | sed -n 's/.*"payload":"\(.*\)","flags".*/ \1/p'
}
published() {
    printf 'ReportEventData: S_OK (0x00000000) (0) '
    printf '{\\"type\\":\\"sbs\\",\\"unique_id\\":\\"%s\\",\\"data\\":[{\\"UniqueId\\":\\"%s\\"},{\\"Type\\":\\"sbs\\"}]}' "$1" "$1"
}

# The keys each registration writes in its own view (the type library's are shared, one
# platform sub-key each).
check_registered() { # BITS yes|no
    local dll="" stub_dll=""
    if [ "$2" = yes ]; then
        dll=$(pelmora "$1")
        stub_dll=$dll
    fi
    expect_equal "$1-bit view: the class's server" "$(default_value "HKCR\\CLSID\\$clsid\\InprocServer32" "$1")" "$dll"
    expect_equal "$1-bit view: the interface's proxy/stub class" \
        "$(default_value "HKCR\\Interface\\$iid\\ProxyStubClsid32" "$1")" "$([ "$2" = yes ] && echo "$iid")"
    expect_equal "$1-bit view: the proxy/stub's server" "$(default_value "HKCR\\CLSID\\$iid\\InprocServer32" "$1")" \
        "$stub_dll"
    expect_equal "the type library's win$1 entry" "$(default_value "$typelib\\win$1" 64)" "$dll"
}

register 64
register 32
check_registered 64 yes
check_registered 32 yes
expect_equal "64-bit client, both registered" "$(report 64 both64)" "$(published both64)"
expect_equal "32-bit client, both registered" "$(report 32 both32)" "$(published both32)"

register 32 /u
check_registered 32 no
check_registered 64 yes
expect_equal "32-bit client, x86 unregistered" "$(report 32 gone32)" "$not_registered (1)"
expect_equal "64-bit client, x86 unregistered" "$(report 64 only64)" "$(published only64)"

register 32
register 64 /u
check_registered 64 no
check_registered 32 yes
expect_equal "64-bit client, x64 unregistered" "$(report 64 gone64)" "$not_registered (1)"
expect_equal "32-bit client, x64 unregistered" "$(report 32 only32)" "$(published only32)"

# Nothing published twice, nothing by a client that got no server.
expect_equal "records in the bus's log" "$(wc -l <"$log")" 4

# The 32-bit server reads the logging mechanism in its own view: written for the 64-bit one only,
# it does not reach it; written once without a view, it does. The client is named for its logs.
hxconfig=("${wine_run[@]}" "${builds[64]}/tools/hxconfig/hxconfig.exe")
cp "$work/client32/hxreport.exe" "$work/client32/sbsreport.exe"
log_lines() { cat "$logs"/*.log 2>/dev/null | iconv -f UTF-16 -t UTF-8 2>/dev/null | grep -c .; }
"${hxconfig[@]}" log set Severity 1 --exe sbsreport >/dev/null
"${hxconfig[@]}" log mechanism trace >/dev/null
"${hxconfig[@]}" log mechanism file --view 64 >/dev/null
"${wine_run[@]}" "$work/client32/sbsreport.exe" '{"UniqueId":"view64","Type":"sbs"}' >/dev/null 2>&1
expect_equal "32-bit client, file logging in the 64-bit view only: no log lines" "$(log_lines)" 0
expect_equal "hxconfig writes both views by default" "$("${hxconfig[@]}" log mechanism file | tr -d '\r')" \
    'written in the 64-bit and 32-bit views'
"${wine_run[@]}" "$work/client32/sbsreport.exe" '{"UniqueId":"both","Type":"sbs"}' >/dev/null 2>&1
expect "32-bit client, file logging written once: its server logs" test "$(log_lines)" -gt 0

finish
