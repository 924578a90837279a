#!/usr/bin/env bash
# The build's Windows Installer package on a Wine machine of its own: the File table carries
# every versioned file's version; by default the server and the tools are installed, not the
# SDK, and the Add/Remove Programs entry names the install folder; a quiet install writes
# exactly the keys and values that regsvr32 writes for the installed file; with the SDK and the
# development bus a sample client built against the installed SDK files reports through the
# installed server; a rebuild of the same version and a newer package each replace it (one
# product left); removal leaves neither file nor key behind.
# Usage: package_test.sh LAUNCHER BUILD_DIR x64|x86
set -uo pipefail

launcher=$1
build=$(realpath "$2")
arch=$3
here=$(cd "$(dirname "$0")" && pwd)
installer=$here/../../installer
source "$here/../tools/command_check.sh"
work=$build/tests/installer
prefix=$work/prefix
source "$here/package_machine.sh"

case $arch in
x64) program_files='Program Files' halvex='Software\HALVEX\' value='Install Dir' compilers=x86_64-w64-mingw32 ;;
x86) program_files='Program Files (x86)' halvex='Software\Wow6432Node\HALVEX\' value='Install Dir32' compilers=i686-w64-mingw32 ;;
*) echo "usage: package_test.sh LAUNCHER BUILD_DIR x64|x86" >&2; exit 64 ;;
esac
install_folder="$prefix/drive_c/$program_files/Halvex/Pelmora"
installed_dll="$install_folder/Pelmora.dll"
installed_bus="$prefix/drive_c/$program_files/Halvex/Tamrok/EventRelay.dll"
installed_windows="C:\\$program_files\\Halvex\\Pelmora\\Pelmora.dll"
new_machine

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

# The File table: every DLL and EXE with the version of its version resource, and a language.
for file in PelmoraDll:src/com/Pelmora.dll EventRelayDll:tools/eventrelay/EventRelay.dll \
    HxConfigExe:tools/hxconfig/hxconfig.exe HxReportExe:tools/hxreport/hxreport.exe; do
    expect_equal "the File table's version of ${file%%:*}" \
        "$(msiinfo export "$package" File | awk -F'\t' -v id="${file%%:*}" '$1 == id { print $5 "/" $6 }')" \
        "$(perl "$installer/file-version.pl" "$build/${file#*:}")/1033"
done

# 0. By default the server and the tools; neither the SDK nor the development bus.
msiexec "default install" /i "$(windows_path "$package")"
snapshot default
expect_equal "the server's file, by default" "$([ -f "$installed_dll" ] && echo there)" there
expect_equal "the bus library's file, by default" "$([ -e "$installed_bus" ] && echo there)" ""
expect_equal "the SDK, by default" "$([ -e "$install_folder/SDK" ] && echo there)" ""
expect_equal "the install folder value, by default" "$(changes "$halvex" clean default)" ""
expect_equal "hxconfig --version from the install folder" \
    "$(run "C:\\$program_files\\Halvex\\Pelmora\\hxconfig.exe" --version 2>&1 | tr -d '\r')" "hxconfig $version"
expect_equal "hxreport --version from the install folder" \
    "$(run "C:\\$program_files\\Halvex\\Pelmora\\hxreport.exe" --version 2>&1 | tr -d '\r')" "hxreport $version"
expect_equal "the Add/Remove Programs entry's install location" \
    "$(for uninstall in 'Software\Microsoft\Windows\CurrentVersion\Uninstall\' \
        'Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\'; do
        changes "$uninstall" clean default
    done | awk -F'\t' '$2 == "InstallLocation" { print $4 }')" \
    "C:\\$program_files\\Halvex\\Pelmora\\"
msiexec "removal of the default install" /x "$(windows_path "$package")"
snapshot default-removed
expect_equal "left by the default install" "$(changes 'Software\Classes\' clean default-removed)" ""

# 1. A quiet install of every feature: the SDK and the development bus too.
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

# 2b. A client built against exactly the installed SDK files, as a client developer would.
sdk=$install_folder/SDK
expect_equal "the SDK's files" "$(ls "$sdk" 2>/dev/null | tr '\n' ' ')" \
    "AnalyticsAPI.h AnalyticsAPI.idl AnalyticsAPI_i.c HxClientAnalyticsLib.idl HxClientAnalyticsLib.tlb ReportEvent.cpp "
expect_equal "the SDK's type library" "$(cmp -s "$sdk/HxClientAnalyticsLib.tlb" "$build/src/com/generated/HxClientAnalyticsLib.tlb" && echo same)" same
if "$compilers-gcc" -c "$sdk/AnalyticsAPI_i.c" -o "$work/AnalyticsAPI_i.o" >"$work/sdk-build.log" 2>&1 &&
    "$compilers-g++-posix" -I"$sdk" "$sdk/ReportEvent.cpp" "$work/AnalyticsAPI_i.o" -lole32 -loleaut32 -static \
        -o "$prefix/drive_c/client/ReportEvent.exe" >>"$work/sdk-build.log" 2>&1; then
    : >"$log"
    out=$(EVENTRELAY_LOG='C:\client\messages.jsonl' run 'C:\client\ReportEvent.exe' '{"UniqueId":"sdk","Type":"sample"}' \
        2>&1 | tr -d '\r')
    expect_equal "the sample client's report" "$out" 'ReportEventData: 0x00000000'
    expect_equal "the sample client's record on the bus" \
        "$(sed -n 's/.*"payload":"\(.*\)","flags".*/\1/p' "$log" 2>/dev/null)" \
        '{\"type\":\"sample\",\"unique_id\":\"sdk\",\"data\":[{\"UniqueId\":\"sdk\"},{\"Type\":\"sample\"}]}'
else
    fail "the sample client does not build against the installed SDK" "$(cat "$work/sdk-build.log")"
fi

# 2c. A rebuild of the same version replaces the installed product: one product afterwards.
rebuild=$("$installer/build-package.sh" "$build" "$arch" "$work/rebuild" | tail -1)
msiexec "a rebuild of the same version" /i "$(windows_path "$rebuild")" ADDLOCAL=ALL
snapshot rebuilt
expect_equal "products installed after the same-version rebuild" \
    "$(product_count rebuilt)" 1

# 3. The newer package over it: one product left, the newer file in place.
msiexec "upgrade" /i "$(windows_path "$newer")" ADDLOCAL=ALL
snapshot upgraded
expect_equal "products installed after the upgrade" \
    "$(product_count upgraded)" 1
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
