#!/usr/bin/env bash
# The command-line conventions of both tools under Wine: -h, --help and /? print the usage on
# standard output and succeed, wherever they stand; "hxconfig COMMAND --help" prints that
# command's alone; a mistake is one line on standard error that names the wrong word, suggests a
# close one and points at --help, with exit status 64 and nothing on standard output; command
# words take any letter case.
# Usage: command_line_test.sh WINE_RUN PREFIX HXCONFIG_EXE HXREPORT_EXE
set -uo pipefail

wine_run=("$1" "$2")
hxconfig=("$1" "$2" "$3")
hxreport=("$1" "$2" "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command=("${hxconfig[@]}")
source "$(dirname "$0")/command_check.sh"

usage_of() { "${command[@]}" "$@" 2>/dev/null | tr -d '\r'; }

for tool in hxconfig hxreport; do
    [ "$tool" = hxconfig ] && command=("${hxconfig[@]}") || command=("${hxreport[@]}")
    usage=$(usage_of --help)
    expect_equal "$tool --help starts with its usage" "${usage%%$'\n'*}" \
        "$([ "$tool" = hxconfig ] && echo 'usage:' || echo 'usage: hxreport [--dispatch] [--mta] [--threads N] [--count M] [EVENT | --file PATH | -]')"
    for asked in --help -h /?; do
        check "$tool $asked" 0 "$usage" '' "$asked"
    done
done

command=("${hxreport[@]}")
usage=$(usage_of --help)
# Never an event text, wherever it stands.
check "hxreport EVENT -h" 0 "$usage" '' '{"UniqueId":"u1","Type":"t1"}' -h
check "hxreport --dispatch /?" 0 "$usage" '' --dispatch /?

command=("${hxconfig[@]}")
while IFS=';' read -r name words wanted unwanted; do
    # shellcheck disable=SC2086 # a command line
    out=$(usage_of $words)
    expect "$name prints its command's usage" grep -qF -- "$wanted" <<<"$out"
    expect "$name prints no other command's" bash -c '! grep -qF -- "$1" <<<"$2"' _ "$unwanted" "$out"
done <<'COMMANDS'
log --help;log --help;hxconfig log mechanism file|trace|show;hxconfig reg get
a verb's -h;log mechanism -h;hxconfig log show --exe EXE;hxconfig trace set
REG /? in capitals;REG /?;hxconfig reg set KEY NAME;hxconfig log set
installdir --help;installdir --help;hxconfig installdir set FOLDER --arch x64|x86;hxconfig block
block --help;blocked --help;hxconfig unblock DLL VERSION;hxconfig ini get
COMMANDS

# Mistakes: the whole line on standard error, nothing else.
while IFS='|' read -r tool words line; do
    [ "$tool" = hxconfig ] && command=("${hxconfig[@]}") || command=("${hxreport[@]}")
    # shellcheck disable=SC2086 # a command line
    check "$tool $words" 64 '' "$line" $words
    expect_equal "$tool $words: one line" "$(cat "$work/err")" "$line"
done <<'MISTAKES'
hxconfig||hxconfig: no command given; see 'hxconfig --help'
hxconfig|regg get|hxconfig: 'regg' is not a command; did you mean 'reg'? see 'hxconfig --help'
hxconfig|frobnicate|hxconfig: 'frobnicate' is not a command; see 'hxconfig --help'
hxconfig|log mechansim file|hxconfig: 'mechansim' is not a log command; did you mean 'mechanism'? see 'hxconfig --help'
hxconfig|log mechanism fiel|hxconfig: log mechanism takes file, trace or show, not 'fiel'; did you mean 'file'? see 'hxconfig --help'
hxconfig|reg get HKCU\Software\X|hxconfig: reg get KEY NAME: a word is missing; see 'hxconfig --help'
hxconfig|reg set HKCU\Software\X n dwrod 1|hxconfig: 'dwrod' is not a value type; did you mean 'dword'? see 'hxconfig --help'
hxconfig|reg set HKCU\Software\X n REG_BINARY 1|hxconfig: 'REG_BINARY' is not a value type; see 'hxconfig --help'
hxconfig|log get Severity --exee x|hxconfig: unknown option '--exee'; did you mean '--exe'? see 'hxconfig --help'
hxconfig|trace get Enable --view 46|hxconfig: --view takes 64, 32 or both, not '46'; see 'hxconfig --help'
hxconfig|installdir set C:\Bus --arch arm|hxconfig: --arch takes x64 or x86, not 'arm'; see 'hxconfig --help'
hxconfig|installdir st C:\Bus|hxconfig: 'st' is not an installdir command; did you mean 'set'? see 'hxconfig --help'
hxconfig|blocked|hxconfig: blocked DLL: a word is missing; see 'hxconfig --help'
hxreport|--dispath {}|hxreport: unknown option '--dispath'; did you mean '--dispatch'? see 'hxreport --help'
hxreport|--threads|hxreport: --threads needs a number from 1 to 256; see 'hxreport --help'
hxreport|--count 0 {}|hxreport: --count takes a number from 1 to 1000000, not '0'; see 'hxreport --help'
MISTAKES

# Command and type words in any letter case.
command=("${hxconfig[@]}")
check "TRACE PROPERTIES" 0 "$(usage_of trace properties)" '' TRACE PROPERTIES
check "Ini Get of a missing file" 1 '' 'no scrambled value' Ini Get 'C:\no\such.ini' Config Severity

finish
