#!/usr/bin/env bash
# Both architectures' packages on one Wine machine. They share the type library's key (its
# name, FLAGS, HELPDIR; each adds its own win32 or win64 key): removing either one must leave
# the other's rows exactly as that package alone writes them (which package_test.sh shows equal
# to what its regsvr32 writes), and removing both must leave nothing.
# Usage: packages_side_by_side_test.sh LAUNCHER X64_BUILD_DIR X86_BUILD_DIR
set -uo pipefail

launcher=$1
here=$(cd "$(dirname "$0")" && pwd)
installer=$here/../../installer
source "$here/../tools/command_check.sh"
work=$(realpath -m "$2/tests/installer-side-by-side")
prefix=$work/prefix
source "$here/package_machine.sh"

declare -A package
for arch in x64 x86; do
    build=$2
    [ "$arch" = x86 ] && build=$3
    package[$arch]=$(ls "$build"/installer/Pelmora-*-"$arch".msi 2>/dev/null)
    if [ "$(wc -w <<<"${package[$arch]}")" -ne 1 ]; then
        echo "FAILED: want exactly one package Pelmora-<version>-$arch.msi in $build/installer, found: ${package[$arch]}"
        exit 1
    fi
done
new_machine
install() { msiexec "install $1" /i "$(windows_path "${package[$1]}")"; }
remove() { msiexec "remove $1" /x "$(windows_path "${package[$1]}")"; }
classes() { changes 'Software\Classes\' clean "$1"; }

# What each package alone writes.
for arch in x64 x86; do
    install "$arch"
    snapshot "$arch-alone"
    classes "$arch-alone" >"$work/$arch-alone.tsv"
    grep -q -i '^Software\\Classes\\TypeLib\\' "$work/$arch-alone.tsv" ||
        fail "the $arch package alone wrote no type library rows" "$(head -3 "$work/$arch-alone.tsv")"
    remove "$arch"
done

# Each order: the one removed first must not take the other's rows with it.
for first in x86 x64; do
    other=x64
    [ "$first" = x64 ] && other=x86
    install "$first"
    install "$other"
    remove "$first"
    snapshot "$other-left"
    expect_equal "the $other rows after removing $first" "$(classes "$other-left")" "$(cat "$work/$other-alone.tsv")"
    remove "$other"
    snapshot "both-removed-$first-first"
    expect_equal "left after removing both, $first first" "$(classes "both-removed-$first-first")" ""
    expect_equal "products left, $first first" "$(product_count "both-removed-$first-first")" 0
done

finish
