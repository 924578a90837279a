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
    launcher=$root/cmake/wine-run.sh
    defines=(-D Win64=yes -D ProgramFilesFolder=ProgramFiles64Folder -D "InstallDirValue=Install Dir"
        -D UpgradeCode=FF0B405D-484A-4C39-AE24-4745807C8D91
        -D ServerComponentGuid=2DF65930-4EF6-4D19-B5A0-6ED57DB60B36
        -D BusComponentGuid=EA98250C-6380-4F0C-95BC-AEC337BDB83A)
    classes='Software\Classes\'
    ;;
x86)
    launcher=$root/cmake/wine-run-x86.sh
    defines=(-D Win64=no -D ProgramFilesFolder=ProgramFilesFolder -D "InstallDirValue=Install Dir32"
        -D UpgradeCode=2685BC91-9391-4B29-984E-73F2FB149C85
        -D ServerComponentGuid=EC2DC529-1691-4934-8EA1-E54772BF2008
        -D BusComponentGuid=9F2D5879-86AD-49D0-BC9C-87F71DA842EE)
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
cp "$build/src/com/Pelmora.dll" "$build/tools/eventrelay/EventRelay.dll" "$here/Pelmora.wxs" "$work/"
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
perl "$here/registry-rows.pl" "$classes" 'C:\harvest' <"$work/harvested.tsv" >"$work/registry.wxi"

package=$output/Pelmora-$version-$arch.msi
(cd "$work" && wixl -a "$arch" -D "Version=$version" -D "Architecture=$arch" "${defines[@]}" \
    -o "$package" Pelmora.wxs)
echo "$package"
