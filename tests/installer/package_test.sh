#!/usr/bin/env bash
# The build's Windows Installer package on a Wine machine of its own: a quiet install writes
# exactly the keys and values that regsvr32 writes for the installed file; with the development
# bus feature a client reports through the installed server; a newer package replaces it (one
# product left, the new file in place); removal leaves neither file nor key behind.
# Usage: package_test.sh LAUNCHER BUILD_DIR x64|x86
set -uo pipefail

launcher=$1
build=$(realpath "$2")
arch=$3
here=$(cd "$(dirname "$0")" && pwd)
installer=$here/../../installer
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
source "$here/../tools/command_check.sh"
work=$build/tests/installer
prefix=$work/prefix
run() { "$launcher" "$prefix" "$@"; }

case $arch in
x64) program_files='Program Files' halvex='Software\HALVEX\' value='Install Dir' ;;
x86) program_files='Program Files (x86)' halvex='Software\Wow6432Node\HALVEX\' value='Install Dir32' ;;
*) echo "usage: package_test.sh LAUNCHER BUILD_DIR x64|x86" >&2; exit 64 ;;
esac
installed_dll="$prefix/drive_c/$program_files/Halvex/Pelmora/Pelmora.dll"
installed_bus="$prefix/drive_c/$program_files/Halvex/Tamrok/EventRelay.dll"
installed_windows="C:\\$program_files\\Halvex\\Pelmora\\Pelmora.dll"
# Windows Installer's own record of the products on the machine, for either architecture.
products='Software\Microsoft\Windows\CurrentVersion\Installer\UserData\S-1-5-18\Products\'


# The registry file is complete only once the prefix's server has saved it and gone.
stop_prefix() {
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null
}
snapshot() { stop_prefix; cp "$prefix/system.reg" "$work/$1.reg"; }
# What changed below ROOT between two snapshots, the installer's own bookkeeping left out.
changes() { # [--removed] ROOT FROM TO
    local options=()
    [ "$1" = --removed ] && { options=(--removed); shift; }
    perl "$installer/registry-diff.pl" "${options[@]}" --under "$1" "$work/$2.reg" "$work/$3.reg" |
        grep -v -i '^Software\\Classes\\Installer\\'
}
msiexec() { # NAME ARGS...: quietly, and the exit status checked
    local name=$1 status=0
    shift
    run msiexec "$@" /qn </dev/null >"$work/msiexec.log" 2>&1 || status=$?
    expect_equal "$name: msiexec's exit status" "$status" 0
}
windows_path() { run winepath -w "$1" | tr -d '\r'; }

trap stop_prefix EXIT
stop_prefix
rm -rf "$work"
mkdir -p "$work"
run cmd /c exit 0 </dev/null >/dev/null 2>&1
snapshot clean

package=$(ls "$build"/installer/Pelmora-*-"$arch".msi 2>/dev/null)
if [ "$(wc -w <<<"$package")" -ne 1 ]; then
    echo "FAILED: want exactly one package Pelmora-<version>-$arch.msi in $build/installer, found: $package"
    exit 1
fi
version=$(perl "$installer/file-version.pl" "$build/src/com/Pelmora.dll")
IFS=. read -r major minor patch _ <<<"$version"
newer_version=$major.$minor.$((patch + 1)).0
newer=$("$installer/build-package.sh" --version "$newer_version" "$build" "$arch" "$work/newer" | tail -1)
if [ ! -f "$newer" ]; then
    echo "FAILED: the newer package was not built"
    exit 1
fi

# 0. By default the development bus stays out.
msiexec "default install" /i "$(windows_path "$package")"
snapshot default
expect_equal "the server's file, by default" "$([ -f "$installed_dll" ] && echo there)" there
expect_equal "the bus library's file, by default" "$([ -e "$installed_bus" ] && echo there)" ""
expect_equal "the install folder value, by default" "$(changes "$halvex" clean default)" ""
msiexec "removal of the default install" /x "$(windows_path "$package")"
snapshot default-removed
expect_equal "left by the default install" "$(changes 'Software\Classes\' clean default-removed)" ""

# 1. A quiet install with the development bus.
msiexec "install" /i "$(windows_path "$package")" ADDLOCAL=ALL
snapshot installed
expect_equal "the server's file" "$(cmp -s "$installed_dll" "$build/src/com/Pelmora.dll" && echo same)" same
expect_equal "the bus library's file" "$(cmp -s "$installed_bus" "$build/tools/eventrelay/EventRelay.dll" && echo same)" same
expect_equal "the install folder value" "$(changes "$halvex" clean installed)" \
    "${halvex}TAMROK	$value	REG_SZ	C:\\$program_files\\Halvex\\Tamrok\\"
changes 'Software\Classes\' clean installed >"$work/installed-classes.tsv"

# 2. A client reports through the installed server, which finds the installed bus library.
mkdir -p "$prefix/drive_c/client"
cp "$build/tools/hxreport/hxreport.exe" "$prefix/drive_c/client/"
log=$prefix/drive_c/client/messages.jsonl
out=$(EVENTRELAY_LOG='C:\client\messages.jsonl' run 'C:\client\hxreport.exe' '{"UniqueId":"msi","Type":"installed"}' \
    2>&1 | tr -d '\r')
expect_equal "a report through the installed server" "$out" 'ReportEventData: S_OK (0x00000000)'
expect_equal "the record on the bus" "$(sed -n 's/.*"payload":"\(.*\)","flags".*/\1/p' "$log" 2>/dev/null)" \
    '{\"type\":\"installed\",\"unique_id\":\"msi\",\"data\":[{\"UniqueId\":\"msi\"},{\"Type\":\"installed\"}]}'

# 3. The newer package over it: one product left, the newer file in place.
msiexec "upgrade" /i "$(windows_path "$newer")" ADDLOCAL=ALL
snapshot upgraded
expect_equal "products installed after the upgrade" \
    "$(changes "$products" clean upgraded | grep -c $'\tDisplayName\t')" 1
expect_equal "the installed file's version" "$(perl "$installer/file-version.pl" "$installed_dll" 2>&1)" "$newer_version"
expect_equal "the classes after the upgrade" "$(changes 'Software\Classes\' clean upgraded)" "$(cat "$work/installed-classes.tsv")"

# 4. Removal: no file, no key, nothing changed that was there before.
msiexec "uninstall" /x "$(windows_path "$newer")"
snapshot removed
expect_equal "files left" "$(ls -A "$prefix/drive_c/$program_files/Halvex" 2>/dev/null)" ""
for root in 'Software\Classes\' 'Software\HALVEX\' 'Software\Wow6432Node\HALVEX\' "$products" \
    'Software\Microsoft\Windows\CurrentVersion\Uninstall\' \
    'Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\'; do
    expect_equal "left below $root" "$(changes "$root" clean removed)" ""
    expect_equal "removed below $root" "$(changes --removed "$root" clean removed)" ""
done

# 5. What regsvr32 writes for the same file at the same path, on the same clean machine.
mkdir -p "$(dirname "$installed_dll")"
cp "$build/src/com/Pelmora.dll" "$installed_dll"
status=0
run regsvr32 /s "$installed_windows" </dev/null >/dev/null 2>&1 || status=$?
expect_equal "regsvr32's exit status" "$status" 0
snapshot registered
# Windows Installer writes a folder with its trailing separator; regsvr32 without.
expect_equal "the package's classes against regsvr32's" \
    "$(sed 's/\(\\HELPDIR\t\tREG_SZ\t.*\)\\$/\1/' "$work/installed-classes.tsv")" \
    "$(changes 'Software\Classes\' removed registered)"
# The same rows as the build's harvest, and not none.
harvested=$(wc -l <"$build/installer/$arch-package/harvested.tsv")
expect_equal "rows of the package" "$(wc -l <"$work/installed-classes.tsv")" "$harvested"
[ "$harvested" -gt 0 ] || fail "the build's harvest found no rows"

finish
