#!/usr/bin/env bash
# Runs "hxconfig log mechanism" under Wine: the machine's "Logging Mechanism" is written
# scrambled, reads back through the product's reader, and a plain value counts as none. The
# key is machine-wide: what was there before is put back at the end, or by the next run when
# this one was killed.
# Usage: hxconfig_log_mechanism_test.sh WINE_RUN PREFIX HXCONFIG_EXE
set -uo pipefail

wine_run=("$1" "$2")
command=("$1" "$2" "$3")
work=$(mktemp -d)
key='HKLM\SOFTWARE\Halvex\Logging'
source "$(dirname "$0")/machine_keys.sh"
keep_keys hxconfig_log_mechanism "$key"
exe="hxmechanismtest$$"
cleanup() {
    rm -rf "${wine_run[1]}/drive_c/ProgramData/Halvex/HXLOGS/_no_group/$exe"
    put_back_keys hxconfig_log_mechanism
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/command_check.sh"

for view in 64 32; do
    "${wine_run[@]}" reg delete "$key" /f /reg:$view >/dev/null 2>&1
done
check "none set reads as trace" 0 'trace' '' log mechanism show
check "file" 0 "$written_in_both" '' log mechanism file
check "shows file" 0 'file' '' log mechanism show
check "file is a scrambled 1" 0 '1' '' reg get "$key" "Logging Mechanism"
check "trace" 0 "$written_in_both" '' log mechanism trace
check "shows trace" 0 'trace' '' log mechanism show
check "trace is a scrambled 0" 0 '0' '' reg get "$key" "Logging Mechanism"

# Each architecture's servers read their own view: one view at a time, then both at once.
check "file for 32-bit clients" 0 'written in the 32-bit view' '' log mechanism file --view 32
check "the views side by side" 0 '64-bit view: trace
32-bit view: file' '' log mechanism show
check "one view shown" 0 'file' 'read from the 32-bit view' log mechanism show --view 32
check "file for 64-bit clients" 0 'written in the 64-bit view' '' log mechanism file --view 64
check "views that agree are shown once" 0 'file' 'read from the 64-bit and 32-bit views, which agree' \
    log mechanism show
check "TRACE in capitals" 0 "$written_in_both" '' log mechanism TRACE
check "FILE in capitals" 0 "$written_in_both" '' log mechanism FILE
check "both views read the scrambled 1" 0 '1' '' reg get "$key" "Logging Mechanism"

# A value anybody could type in is not the product's: it reads as none.
"${wine_run[@]}" reg add "$key" /v "Logging Mechanism" /t REG_DWORD /d 1 /f >/dev/null 2>&1
check "plain 1 reads as trace" 0 'trace' '' log mechanism show --view "$(own_view)"
check "the scrambled 2 reads as trace" 0 "$written_in_both" '' reg set "$key" "Logging Mechanism" dword 2
check "shows 2 as trace" 0 'trace' '' log mechanism show

check "unknown word" 64 '' "log mechanism takes file, trace or show, not 'etw'; see 'hxconfig --help'" \
    log mechanism etw
check "no word" 64 '' 'log mechanism file|trace|show: a word is missing' log mechanism
check "two words" 64 '' "'trace' is one word too many" log mechanism file trace
check "unknown view" 64 '' "--view takes 64, 32 or both, not '86'" log mechanism show --view 86
check "with --exe" 64 '' '--exe does not go with it' log mechanism file --exe dllhost
check "refused words leave the value" 0 '2' '' reg get "$key" "Logging Mechanism"

# With no logs to show, log show says why: the mechanism, else the settings that keep lines out.
no_logs="no logs for $exe in C:\\ProgramData\\Halvex\\HXLOGS\\_no_group\\$exe: the logging mechanism of the \
$(own_view)-bit view is"
"${command[@]}" log mechanism trace >/dev/null
check "no logs under trace" 1 '' "$no_logs trace, so the product writes no log files" log show --exe "$exe"
"${command[@]}" log mechanism file >/dev/null
for setting in "Enable 1" "Severity 3" "Options 0"; do
    # shellcheck disable=SC2086 # a name and its value
    "${command[@]}" log set $setting --exe "$exe" >/dev/null
done
check "no logs yet" 1 '' "$no_logs file; Enable 1, Severity 3 (Normal and Warning lines are not written), Options 0" \
    log show --exe "$exe"

finish
