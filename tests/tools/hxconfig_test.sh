#!/usr/bin/env bash
# Runs hxconfig under Wine: scrambled registry and INI values round-trip, plain values stay
# invisible, every write reads back through the product's readers or is refused, and the
# library block list can be set, listed and cleared.
# Usage: hxconfig_test.sh WINE_RUN PREFIX HXCONFIG_EXE PELMORA_DLL
set -uo pipefail

wine_run=("$1" "$2")
command=("$1" "$2" "$3")
work=$(mktemp -d)
key="HKCU\\Software\\PelmoraTests\\hxconfig-$$"
library="HxConfigTest$$.dll"
cleanup() {
    put_back_keys hxconfig_settings
    "${wine_run[@]}" reg delete "$key" /f >/dev/null 2>&1
    for view in 32 64; do
        "${wine_run[@]}" reg delete "HKLM\\SOFTWARE\\Halvex\\Tamrok\\List\\hxconfigtest$$.dll" /f /reg:$view >/dev/null 2>&1
        "${wine_run[@]}" reg delete "HKLM\\SOFTWARE\\Halvex\\Tamrok\\List\\eventrelay.dll" /v "9.$$" /f /reg:$view \
            >/dev/null 2>&1
    done
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/command_check.sh"
source "$(dirname "$0")/machine_keys.sh"
keep_keys hxconfig_settings 'HKLM\SOFTWARE\HALVEX\TAMROK'

check "set dword" 0 '' '' reg set "$key" "Logging Mechanism" dword 1
check "get dword" 0 '1' '' reg get "$key" "Logging Mechanism"
check "set hex dword" 0 '' '' reg set "$key" big dword 0xFFFFFFFF
check "get hex dword" 0 '4294967295' '' reg get "$key" big
check "set qword" 0 '' '' reg set "$key" q qword 18446744073709551615
check "get qword" 0 '18446744073709551615' '' reg get "$key" q
check "set sz" 0 '' '' reg set "$key" "Log Path" sz 'C:\Logs\é€'
check "get sz" 0 'C:\Logs\é€' '' reg get "$key" "Log Path"
check "set multi_sz" 0 '' '' reg set "$key" list multi_sz one "two words" three
check "get multi_sz" 0 $'one\ntwo words\nthree' '' reg get "$key" list
check "delete" 0 '' '' reg delete "$key" list
check "get deleted" 1 '' "cannot read" reg get "$key" list
check "dword with two values" 64 '' "dword takes one value; '2' is one too many" reg set "$key" x dword 1 2
check "unknown type" 64 '' "'binary' is not a value type; see 'hxconfig --help'" reg set "$key" x binary 00
# The type as reg.exe's /t names it, in any letter case, is the same type.
while IFS='|' read -r type value want; do
    check "type $type" 0 '' '' reg set "$key" spelled "$type" "$value"
    check "read back after type $type" 0 "$want" '' reg get "$key" spelled
done <<'CASES'
REG_DWORD|7|7
DWORD|8|8
Reg_Qword|9|9
REG_SZ|text|text
REG_MULTI_SZ|item|item
CASES
check "unknown REG_ type" 64 '' "'REG_BINARY' is not a value type" reg set "$key" x REG_BINARY 00
check "unknown root" 64 '' "'HKXX\\Software' is not a registry key" reg get "HKXX\\Software" x
check "no views outside HKLM\\SOFTWARE" 64 '' '--view goes with keys under HKLM\SOFTWARE' reg get "$key" x --view 32

"${wine_run[@]}" reg add "$key" /v plain /t REG_DWORD /d 1 /f >/dev/null 2>&1
check "plain value is invalid data" 1 '' '(13)' reg get "$key" plain

# An empty item would end the stored list there.
for items in "a '' b" "'' a" "a ''"; do
    eval "list=($items)"
    check "multi_sz $items" 64 '' 'items cannot be empty' reg set "$key" holes multi_sz "${list[@]}"
done
check "refused list is not written" 1 '' 'cannot read' reg get "$key" holes

# Numbers are decimal or 0x-hexadecimal, never octal; only an INI integer takes a sign. A
# refused number writes nothing.
numbers="$work/numbers.ini"
row=0
while IFS='|' read -r type text shown; do
    row=$((row + 1))
    if [ "$type" = int ]; then
        group=ini
        where=("$numbers" Numbers "n$row")
        absent='no scrambled value'
    else
        group=reg
        where=("$key" "n$row")
        absent='cannot read'
    fi
    if [ "$shown" = refused ]; then
        check "$type '$text' refused" 1 '' "\"$text\" is not a" "$group" set "${where[@]}" "$type" "$text"
        check "$type '$text' not written" 1 '' "$absent" "$group" get "${where[@]}"
    else
        check "$type '$text'" 0 '' '' "$group" set "${where[@]}" "$type" "$text"
        check "$type '$text' reads $shown" 0 "$shown" '' "$group" get "${where[@]}"
    fi
done <<'NUMBERS'
dword|010|10
dword|08|8
dword|0x1F|31
dword|0XfF|255
dword|4294967295|4294967295
dword|4294967296|refused
dword|0x100000000|refused
dword| 1|refused
dword|1 |refused
dword|-1|refused
dword|+1|refused
dword|0x|refused
dword||refused
dword|one|refused
dword|1e3|refused
qword|010|10
qword|0xFFFFFFFFFFFFFFFF|18446744073709551615
qword|18446744073709551616|refused
qword|-1|refused
qword| 5|refused
int|010|10
int|-5|-5
int|+5|5
int|-2147483648|-2147483648
int|0x7FFFFFFF|2147483647
int|2147483648|refused
int|0x80000000|refused
int| 5|refused
int|5 |refused
int|-0x5|refused
int||refused
int|2x|refused
NUMBERS

ini="$work/log.ini"
check "ini set int" 0 '' '' ini set "$ini" Config Severity int 2
check "ini set text" 0 '' '' ini set "$ini" Config Note text 'hello world'
check "ini get int" 0 '2' '' ini get "$ini" Config Severity
check "ini get text" 0 'hello world' '' ini get "$ini" Config Note
printf '[Plain]\r\nSeverity=2\r\n' >>"$ini"
check "ini plain value is invisible" 1 '' 'no scrambled value Plain.Severity' ini get "$ini" Plain Severity
check "ini missing file" 1 '' 'no scrambled value' ini get "$work/absent.ini" Config Severity

# The product reads INI files as ANSI text: a UTF-16 file is refused and left as it was.
while read -r file bom encoding; do
    { [ "$bom" = - ] || printf "$bom"; printf '[Config]\r\nSeverity=1\r\n' | iconv -t "$encoding"; } >"$work/$file"
    cp "$work/$file" "$work/$file.before"
    check "UTF-16 $file refused" 1 '' 'is UTF-16 text' ini set "$work/$file" Config Severity int 2
    expect "UTF-16 $file unchanged" cmp -s "$work/$file" "$work/$file.before"
done <<'ENCODINGS'
le-bom.ini \xFF\xFE UTF-16LE
be-bom.ini \xFE\xFF UTF-16BE
le.ini - UTF-16LE
be.ini - UTF-16BE
ENCODINGS

# Names the product's reader cannot find again: the file is left as it was, or not made.
for name in 'a=b' ';note'; do
    cp "$ini" "$work/before.ini"
    check "ini name $name does not read back" 1 '' 'does not read back' ini set "$ini" Config "$name" text x
    expect "ini name $name leaves the file" cmp -s "$ini" "$work/before.ini"
    check "ini name $name in a new file" 1 '' 'does not read back' ini set "$work/new.ini" Config "$name" int 1
    expect "ini name $name makes no file" test ! -e "$work/new.ini"
done

check "block" 0 'blocked in the 64-bit and 32-bit views' '' block "$library" 2.1.0.7
check "block another" 0 'blocked in the 64-bit and 32-bit views' '' block "$library" 3.0.0.1
check "blocked lists both" 0 $'2.1.0.7\n3.0.0.1' 'read from the 64-bit and 32-bit views, which agree' blocked "$library"
check "unblock" 0 'unblocked in the 64-bit and 32-bit views' '' unblock "$library" 2.1.0.7
check "blocked after unblock" 0 '3.0.0.1' '' blocked "$library"
check "block for 32-bit clients only" 0 'blocked in the 32-bit view' '' block "$library" 4.0 --view 32
check "blocked side by side" 0 $'64-bit view: 3.0.0.1\n32-bit view: 3.0.0.1\n32-bit view: 4.0' '' blocked "$library"
check "blocked in one view" 0 '3.0.0.1' 'read from the 64-bit view' blocked "$library" --view 64
check "unblock unknown version" 1 '' 'cannot unblock' unblock "$library" 9.9
check "blocked of an unknown library" 0 '' '' blocked "NeverBlocked$$.dll"
check "block without a name" 64 '' 'the library name is empty' block '' 1.0
check "block a path" 64 '' 'is not a file name' block 'C:\Bus\Lib.dll' 1.0
for known in EventRelay.dll EVENTRELAY.DLL; do
    check "block $known" 1 '' 'is never checked against the block list' block "$known" "9.$$"
done
"${command[@]}" blocked EventRelay.dll >"$work/listed" 2>&1
not_listed() { ! tr -d '\r' <"$work/listed" | grep -qx "$1"; }
expect "refused entry is not written" not_listed "9.$$"
# The install folder: each architecture's value in the view its servers read.
tamrok='HKLM\SOFTWARE\HALVEX\TAMROK'
stored() { # VIEW NAME: the value as reg.exe of that view shows it
    "${wine_run[@]}" reg query "$tamrok" /v "$2" /reg:"$1" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'
}
"${wine_run[@]}" reg delete "$tamrok" /v 'Install Dir' /f /reg:64 >/dev/null 2>&1
"${wine_run[@]}" reg delete "$tamrok" /v 'Install Dir32' /f /reg:32 >/dev/null 2>&1
while IFS='|' read -r folder; do
    check "installdir set '$folder' refused" 64 '' "'$folder' is not a fully qualified folder" \
        installdir set "$folder" --arch x64
done <<'RELATIVE'
bin
\Tamrok
C:Tamrok
$(App.Folder)
RELATIVE
check "installdir set without --arch" 64 '' 'installdir set needs --arch x64 or x86' installdir set 'C:\Bus'
check "installdir set x64" 0 "written $tamrok \"Install Dir\", read by x64 servers" \
    'warning: there is no C:\Bus64\EventRelay.dll yet' installdir set 'C:\Bus64' --arch x64
check "installdir set x86" 0 "written $tamrok \"Install Dir32\", read by x86 servers" '' \
    installdir set 'C:\Bus32' --arch X86
expect_equal "Install Dir in the 64-bit view" "$(stored 64 'Install Dir')" 'C:\Bus64'
expect_equal "Install Dir32 in the 32-bit view" "$(stored 32 'Install Dir32')" 'C:\Bus32'
expect_equal "no Install Dir in the 32-bit view" "$(stored 32 'Install Dir')" ''
check "installdir get" 0 $'x64 (Install Dir): C:\\Bus64\nx86 (Install Dir32): C:\\Bus32' '' installdir get
check "installdir get x86" 0 'C:\Bus32' '' installdir get --arch x86
"${wine_run[@]}" reg add "$tamrok" /v 'Install Dir' /d 'relative' /f /reg:64 >/dev/null 2>&1
check "installdir get of a relative folder" 0 'relative (not fully qualified: the server does not search it)' '' \
    installdir get --arch x64
check "installdir clear x64" 0 "deleted $tamrok \"Install Dir\"" '' installdir clear --arch x64
check "installdir get after clear" 1 '' "no $tamrok \"Install Dir\": its servers look for EventRelay.dll" \
    installdir get --arch x64
check "installdir clear both" 0 "was not set: $tamrok \"Install Dir\"
deleted $tamrok \"Install Dir32\"" '' installdir clear
check "installdir get with none" 1 $'x64 (Install Dir): (not set)\nx86 (Install Dir32): (not set)' '' installdir get

check_own_version hxconfig "$4"

finish
