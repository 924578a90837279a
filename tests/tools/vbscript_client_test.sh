#!/usr/bin/env bash
# A real scripting client: Wine's cscript runs a VBScript that creates the server through a
# ProgID (registered by this test in its own prefix only; the product registers none) and calls
# ReportEventData late-bound, with string literals and with a variable in parentheses, both
# passed by value; the records reach the development bus. A bare variable is passed by
# reference (VT_BYREF|VT_VARIANT), which Invoke refuses with E_INVALIDARG: VBScript error 5.
# Usage: vbscript_client_test.sh WINE_RUN PREFIX PELMORA_DLL EVENTRELAY_DLL
set -uo pipefail
source "$(dirname "$0")/command_check.sh"

wine_run=("$1" "$2")
prefix=$2
pelmora=$3
relay=$4
progid='Pelmora.ScriptingTest'
clsid='{E782BE15-9936-4A7F-8DF9-9AB95D229DF1}'
install_key='HKLM\SOFTWARE\HALVEX\TAMROK'
work=$prefix/drive_c/vbscript-client-test
work_windows='C:\vbscript-client-test'

reg() { "${wine_run[@]}" reg "$@" </dev/null 2>&1 | tr -d '\r'; }
pelmora_windows=$("${wine_run[@]}" winepath -w "$pelmora" | tr -d '\r')
cleanup() {
    "${wine_run[@]}" regsvr32 /s /u "$pelmora_windows" >/dev/null 2>&1
    reg delete "HKCR\\$progid" /f >/dev/null
    reg delete "$install_key" /f >/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cleanup
mkdir -p "$work/bus"
cp "$relay" "$work/bus/" || exit 1
status=0
"${wine_run[@]}" regsvr32 /s "$pelmora_windows" </dev/null >/dev/null 2>&1 || status=$?
expect_equal "regsvr32's exit status" "$status" 0
reg add "HKCR\\$progid\\CLSID" /ve /d "$clsid" /f >/dev/null
# The client's own view of the install folder, for whichever architecture this build is.
reg add "$install_key" /v 'Install Dir' /d "$work_windows\\bus" /f >/dev/null
reg add "$install_key" /v 'Install Dir32' /d "$work_windows\\bus" /f >/dev/null

log=$work/messages.jsonl
: >"$log"
export EVENTRELAY_LOG="$work_windows\\messages.jsonl"

cat >"$work/client.vbs" <<'VBS'
Set analytics = CreateObject("Pelmora.ScriptingTest")
analytics.ReportEventData "", "{""UniqueId"":""vb1"",""Type"":""literal""}", ""
eventText = "{""UniqueId"":""vb2"",""Type"":""parenthesised""}"
analytics.ReportEventData "", (eventText), ""
On Error Resume Next
analytics.ReportEventData "", eventText, ""
WScript.Echo "bare variable: error " & Err.Number
VBS

out=$("${wine_run[@]}" cscript //nologo "$work_windows\\client.vbs" </dev/null 2>&1 | tr -d '\r')
expect_equal "what the script says" "$out" "bare variable: error 5"
expect_equal "the records on the bus" \
    "$(sed -n 's/.*"payload":"\(.*\)","flags".*/\1/p' "$log" 2>/dev/null)" \
    '{\"type\":\"literal\",\"unique_id\":\"vb1\",\"data\":[{\"UniqueId\":\"vb1\"},{\"Type\":\"literal\"}]}
{\"type\":\"parenthesised\",\"unique_id\":\"vb2\",\"data\":[{\"UniqueId\":\"vb2\"},{\"Type\":\"parenthesised\"}]}'

finish
