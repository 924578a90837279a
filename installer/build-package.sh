#!/usr/bin/env bash
# Builds the Windows Installer package of one build folder, OUTPUT/Pelmora-<version>-<arch>.msi,
# and prints its path. The COM rows are harvested: the DLL is registered with regsvr32 (of its
# own architecture) in a scratch Wine prefix, the keys it wrote are read back from the prefix's
# registry, and the rows are generated from them with the scratch path replaced by the installed
# file's reference. The version is the DLL's file version (its first three parts, which are
# what Windows Installer compares).
# With --version A.B.C.D the DLL packaged is a copy whose version resource says so (tests use
# it to make a newer package of the same build).
# Usage: build-package.sh [--version A.B.C.D] BUILD_DIR x64|x86 OUTPUT_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
override=
if [ "${1:-}" = --version ]; then
    override=$2
    shift 2
fi
if [ $# -ne 3 ]; then
    echo "usage: build-package.sh [--version A.B.C.D] BUILD_DIR x64|x86 OUTPUT_DIR" >&2
    exit 64
fi
build=$(realpath "$1")
arch=$2
output=$(realpath -m "$3")
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

# Each architecture is its own product (its own upgrade code and components), so that both can
# be installed side by side; the 32-bit one writes the registry's 32-bit view.
case $arch in
x64)
    upgrade_code=FF0B405D-484A-4C39-AE24-4745807C8D91
    launcher=$root/cmake/wine-run.sh
    defines=(-D Win64=yes -D ProgramFilesFolder=ProgramFiles64Folder -D "InstallDirValue=Install Dir"
        -D UpgradeCode=$upgrade_code
        -D ServerComponentGuid=2DF65930-4EF6-4D19-B5A0-6ED57DB60B36
        -D BusComponentGuid=EA98250C-6380-4F0C-95BC-AEC337BDB83A
        -D HxConfigComponentGuid=5C0E8A7D-2B14-4F6A-9D3E-81F0A2C4B651
        -D HxReportComponentGuid=0A6F3B92-7D5E-4C18-A2B9-E4F1D6083C27
        -D SdkComponentGuid=8E2D4F61-3A9C-4B70-B5E8-1C7F9D2A6B03)
    classes='Software\Classes\'
    ;;
x86)
    upgrade_code=2685BC91-9391-4B29-984E-73F2FB149C85
    launcher=$root/cmake/wine-run-x86.sh
    defines=(-D Win64=no -D ProgramFilesFolder=ProgramFilesFolder -D "InstallDirValue=Install Dir32"
        -D UpgradeCode=$upgrade_code
        -D ServerComponentGuid=EC2DC529-1691-4934-8EA1-E54772BF2008
        -D BusComponentGuid=9F2D5879-86AD-49D0-BC9C-87F71DA842EE
        -D HxConfigComponentGuid=D4B7C2E9-5F18-4A3D-8C6B-2E9A0F7D1B44
        -D HxReportComponentGuid=6F1A9D3C-8B2E-4D57-A0C4-B3E5F7192D68
        -D SdkComponentGuid=2B9E7C15-4D3A-4F8E-9B61-D0A5C3F8E742)
    classes='Software\Classes\Wow6432Node\'
    ;;
*)
    echo "build-package.sh: architecture $arch is neither x64 nor x86" >&2
    exit 64
    ;;
esac

work=$output/$arch-package
prefix=$work/harvest-prefix
rm -rf "$work"
mkdir -p "$work"
cp "$build/src/com/Pelmora.dll" "$build/tools/eventrelay/EventRelay.dll" "$build/tools/hxconfig/hxconfig.exe" \
    "$build/tools/hxreport/hxreport.exe" "$here/Pelmora.wxs" "$work/"
# The client developer's files: the interface as written and as widl made it, the type library,
# and a sample client that builds against exactly these.
mkdir -p "$work/sdk"
cp "$root/src/com/AnalyticsAPI.idl" "$root/src/com/HxClientAnalyticsLib.idl" "$here/sdk/ReportEvent.cpp" \
    "$build/src/com/generated/AnalyticsAPI.h" "$build/src/com/generated/AnalyticsAPI_i.c" \
    "$build/src/com/generated/HxClientAnalyticsLib.tlb" "$work/sdk/"
if [ -n "$override" ]; then
    perl "$here/file-version.pl" --set "$override" "$work/Pelmora.dll"
fi
version=$(perl "$here/file-version.pl" "$work/Pelmora.dll")
version=${version%.*}

# The registry file is complete only once the prefix's server has saved it and gone.
stop_prefix() {
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
}
trap stop_prefix EXIT

"$launcher" "$prefix" cmd /c exit 0 </dev/null >/dev/null 2>&1
stop_prefix
cp "$prefix/system.reg" "$work/before.reg"
mkdir -p "$prefix/drive_c/harvest"
cp "$work/Pelmora.dll" "$prefix/drive_c/harvest/"
if ! "$launcher" "$prefix" regsvr32 /s 'C:\harvest\Pelmora.dll' </dev/null >"$work/regsvr32.log" 2>&1; then
    echo "build-package.sh: regsvr32 failed to register the $arch Pelmora.dll" >&2
    cat "$work/regsvr32.log" >&2
    exit 1
fi
stop_prefix
cp "$prefix/system.reg" "$work/after.reg"
rm -rf "$prefix"

perl "$here/registry-diff.pl" --under 'Software\Classes\' "$work/before.reg" "$work/after.reg" \
    >"$work/harvested.tsv"
perl "$here/registry-rows.pl" "$classes" 'C:\harvest' "$work/typelib-shared.wxi" <"$work/harvested.tsv" \
    >"$work/registry.wxi"

package=$output/Pelmora-$version-$arch.msi
(cd "$work" && wixl -a "$arch" -D "Version=$version" -D "Architecture=$arch" "${defines[@]}" \
    -o "$package" Pelmora.wxs)

# What wixl leaves out, edited into its tables (msibuild of msitools):
# - each versioned file's version and language, without which Windows Installer treats it as
#   unversioned and repairs and upgrades it by its date;
# - a package of the installed version (a rebuild) replaces the installed product instead of
#   becoming a second one: the upgrade row's upper bound includes the version itself (wixl knows
#   no AllowSameVersionUpgrades); downgrades stay refused;
# - the install location is set right after the folders are known (wixl sequences it after
#   the product is registered, too late for the Add/Remove Programs entry).
edit() { msibuild "$package" -q "$1" >/dev/null || { echo "build-package.sh: msibuild failed: $1" >&2; exit 1; }; }
for file in PelmoraDll:Pelmora.dll EventRelayDll:EventRelay.dll HxConfigExe:hxconfig.exe HxReportExe:hxreport.exe; do
    edit "UPDATE \`File\` SET \`Version\` = '$(perl "$here/file-version.pl" "$work/${file#*:}")', \`Language\` = '1033' WHERE \`File\` = '${file%%:*}'"
done
# (Attributes is part of the Upgrade table's key, so the row is made anew: 513 is
# msidbUpgradeAttributesMigrateFeatures with msidbUpgradeAttributesVersionMaxInclusive.)
edit "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'"
edit "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('{$upgrade_code}', '$version', 513, 'WIX_UPGRADE_DETECTED')"
edit "UPDATE \`InstallExecuteSequence\` SET \`Sequence\` = 1001 WHERE \`Action\` = 'SetArpInstallLocation'"
echo "$package"
