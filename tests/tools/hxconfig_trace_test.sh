#!/usr/bin/env bash
# Runs "hxconfig trace" under Wine: Enable and Severity round-trip as plain DWORDs under the
# trace logger's provider key, its group's key and a component's key, refused values write
# nothing, and "trace properties" prints what the logger loads or why it does not. The keys are
# machine-wide: what was there before is put back at the end.
# Usage: hxconfig_trace_test.sh WINE_RUN PREFIX HXCONFIG_EXE
set -uo pipefail

wine_run=("$1" "$2")
command=("$1" "$2" "$3")
work=$(mktemp -d)
logging='HKLM\SOFTWARE\Halvex\Logging'
provider="$logging\\Provider"
applications='HKLM\SOFTWARE\Halvex.logging'
source "$(dirname "$0")/machine_keys.sh"
keep_keys hxconfig_trace "$logging" "$applications"
cleanup() {
    put_back_keys hxconfig_trace
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/command_check.sh"

# The value as regedit would show it: a plain REG_DWORD that anybody may set.
plain_dword() {
    "${wine_run[@]}" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | grep -q "REG_DWORD[[:space:]]*$3\$"
}

"${wine_run[@]}" reg delete "$provider" /f >/dev/null 2>&1
"${wine_run[@]}" reg delete "$applications\\TRV" /f >/dev/null 2>&1

while IFS='|' read -r name value options key shown queried; do
    # shellcheck disable=SC2086
    check "set $name $value $options" 0 "$written_in_both" '' trace set "$name" "$value" $options
    # shellcheck disable=SC2086
    check "get $name $options" 0 "$shown" '' trace get "$name" $options
    expect "$name $options is a plain REG_DWORD in Provider$key" plain_dword "$provider$key" "$name" "$queried"
done <<'SETTINGS'
Severity|2|||2|0x2
Severity|5|--group _no_group|\_no_group|5|0x5
Severity|0x4|--group _no_group --component dllhost.exe|\_no_group\dllhost|4|0x4
enable|0|--component dllhost --group _no_group|\_no_group\dllhost|0|0x0
Enable|1|||1|0x1
SETTINGS
check "the keys keep their own values" 0 '2' '' trace get Severity
check "the group keeps its own" 0 '5' '' trace get Severity --group _no_group
check "the component keeps its own" 0 '4' '' trace get Severity --group _no_group --component dllhost

check "absent in another group" 1 '' 'no DWORD HKLM\SOFTWARE\Halvex\Logging\Provider\other "Enable"' \
    trace get Enable --group other
while IFS='|' read -r name value want; do
    check "$name '$value' refused" 64 '' "$want" trace set "$name" "$value" --group _no_group
done <<'REFUSED'
Severity|0|Severity takes a number from 1 to 6; "0" is refused and nothing was written
Severity|7|Severity takes a number from 1 to 6
Severity|-1|Severity takes a number from 1 to 6
Enable|2|Enable takes a number from 0 to 1
Enable|on|Enable takes a number from 0 to 1
Level|3|"Level" is no trace setting; the settings are Enable and Severity
REFUSED
check "refused values wrote nothing" 0 '5' '' trace get Severity --group _no_group

no_warning() { ! grep -q warning "$work/err"; }

# Values stored by other means are shown as stored, with what the listener makes of them.
component="$provider\\_no_group\\dllhost"
while IFS='|' read -r name stored warning; do
    "${wine_run[@]}" reg add "$component" /v "$name" /t REG_DWORD /d "$stored" /f >/dev/null 2>&1
    check "stored $name $stored is shown with a warning" 0 "$stored" "$warning" \
        trace get "$name" --group _no_group --component dllhost --view "$(own_view)"
done <<'OUTSIDE'
Severity|4294967295|hxconfig: warning: Severity is outside 1 to 6; the logger replaces it with 6
Severity|0|hxconfig: warning: Severity is outside 1 to 6; the logger replaces it with 1
Enable|7|hxconfig: warning: Enable is outside 0 to 1; the logger replaces it with 1
OUTSIDE
for name in Severity Enable; do
    "${wine_run[@]}" reg add "$component" /v "$name" /t REG_DWORD /d 1 /f >/dev/null 2>&1
    check "stored $name 1" 0 '1' '' trace get "$name" --group _no_group --component dllhost --view "$(own_view)"
    expect "stored $name 1 has no warning" no_warning
done
check "component without group" 64 '' '--component needs --group' trace set Severity 3 --component dllhost
check "group with a backslash" 64 '' '--group takes a group name without backslashes' \
    trace set Severity 3 --group 'a\b'
check "component with a folder" 64 '' '--component takes a module' \
    trace get Severity --group g --component 'C:\x.exe'
check "group twice" 64 '' '--group is given twice' trace get Severity --group a --group b
check "unknown option" 64 '' "unknown option '--exe'" trace get Severity --exe x
check "set without value" 64 '' 'trace set Enable|Severity VALUE: a word is missing' trace set Severity
check "no verb" 64 '' 'trace needs one of set, get, properties' trace
check "a view of its own" 0 'written in the 32-bit view' '' trace set Severity 3 --view 32
check "the views side by side" 0 '64-bit view: 2
32-bit view: 3' '' trace get Severity
check "views with properties" 64 '' 'trace properties are read in' trace properties --view 32

data='C:\ProgramData'
check "properties of the product's application" 0 "application: TRV
source: built-in values (no key HKLM\\SOFTWARE\\Halvex.logging\\TRV)
provider id: {E16CA450-55CC-11E0-B8AF-0800200C9A66}
provider key: HKLM\\SOFTWARE\\Halvex\\Logging\\Provider
session id: {491FB070-54CC-11E0-B8AF-0800200C9A66}
session name: Halvex.{E4367DA7-2B80-47f3-86D2-7626A18FC6F4}
owner mutex: Global\\Halvex.{0696D115-BE52-46c3-BFEE-D73A305B6581}
controller path: 
controller key: HKLM\\SOFTWARE\\Halvex\\Logging\\Controller
settings key: HKLM\\SOFTWARE\\Halvex\\Logging
log folder: $data\\Halvex\\HXLOGS
trace folder: $data\\Halvex\\HXLOGS\\ETW
trace file: $data\\Halvex\\HXLOGS\\ETW\\hxlogs.etl" '' trace properties
check "no built-in values for another application" 1 '' \
    'properties for Other do not load, so no trace logger would be built: no key SOFTWARE\Halvex.logging\Other' \
    trace properties Other
check "properties with --group" 64 '' '--group and --component do not go with it' trace properties --group g

# An application key of its own, written scrambled.
app="$applications\\App$$"
check "write Controller Path" 0 "$written_in_both" '' reg set "$app\\Controller" "Controller Path" sz 'C:\tools\ctl.exe'
check "write Owner Mutex Name" 0 "$written_in_both" '' reg set "$app\\Controller" "Owner Mutex Name" sz 'Global\Owner'
check "write Session ID Guid" 0 "$written_in_both" '' reg set "$app\\Session" "Session ID Guid" sz '{11111111-2222-3333-4444-555555555555}'
check "write Session Name" 0 "$written_in_both" '' reg set "$app\\Session" "Session Name" sz 'Session One'
check "write ETL Path" 0 "$written_in_both" '' reg set "$app" "ETL Path" sz '\Traces'
check "write Provider Guid" 0 "$written_in_both" '' reg set "$app\\Provider" "Provider Guid" sz '{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}'
check "properties from an application key" 0 "application: App$$
source: HKLM\\SOFTWARE\\Halvex.logging\\App$$
provider id: {AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}
provider key: HKLM\\SOFTWARE\\Halvex.logging\\App$$\\Provider
session id: {11111111-2222-3333-4444-555555555555}
session name: Session One
owner mutex: Global\\Owner
controller path: C:\\tools\\ctl.exe
controller key: HKLM\\SOFTWARE\\Halvex.logging\\App$$\\Controller
settings key: HKLM\\SOFTWARE\\Halvex.logging\\App$$
log folder: $data\\Halvex\\HXLOGS
trace folder: $data\\Traces
trace file: $data\\Traces\\hxlogs.etl" '' trace properties "App$$"

# The product's application key without its provider id: no trace logger, and nowhere to set.
"${wine_run[@]}" reg delete "$app\\Provider" /v "Provider Guid" /f >/dev/null 2>&1
check "a missing Provider Guid is named" 1 '' 'no scrambled class id "Provider Guid" in Provider' \
    trace properties "App$$"
"${wine_run[@]}" reg copy "$app" "$applications\\TRV" /s /f >/dev/null 2>&1 ||
    "${wine_run[@]}" reg add "$applications\\TRV\\Provider" /f >/dev/null 2>&1
check "even for TRV" 1 '' 'do not load, so no trace logger would be built' trace properties
check "set refuses without properties" 1 '' 'no trace logger is built' trace set Severity 3

finish
