#!/usr/bin/env bash
# Log folders that only the Unix side can make: links (Wine cannot make them itself) and a full
# volume (a small tmpfs, which only root may mount). The test cases they are for skip, with the
# reason, when run without them.
# Usage: log_folder_faults.sh WINE_RUN PREFIX LOGGING_TESTS_EXE
set -euo pipefail

wine_run=("$1" "$2")
tests=$3
scratch=${TMPDIR:-/tmp}
# A run that was killed left its volume mounted and its folder behind; the folder names the
# script's process, and the other architecture's run may be going on beside this one.
for stale in "$scratch"/pelmora-log-faults.*.*; do
    [ -d "$stale" ] || continue
    owner=${stale#"$scratch"/pelmora-log-faults.}
    owner=${owner%%.*}
    [ -d "/proc/$owner" ] && continue
    if mountpoint -q "$stale/full" 2>/dev/null; then
        umount "$stale/full" 2>/dev/null || umount -l "$stale/full" 2>/dev/null || continue
    fi
    rm -rf "$stale"
done
work=$(mktemp -d "$scratch/pelmora-log-faults.$$.XXXXXX")
full=$work/full
cleanup() {
    if mountpoint -q "$full" 2>/dev/null; then
        umount "$full" || umount -l "$full" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

windows_path() {
    echo "Z:${1//\//\\}"
}

# Each case: a root below which a folder or file of the executable's logs is a link; its
# target holds what the logger must leave byte for byte alone. "rootlink" redirects the log
# root itself, which is allowed.
links=$work/links
precious() { # FOLDER
    mkdir -p "$1"
    printf 'precious\r\n' >"$1/logging_tests__no_host000.log"
    printf '[Config]\r\nkeep=1\r\n' >"$1/log.ini"
}
logs=Halvex/HXLOGS/_no_group/logging_tests

precious "$links/folder/target"
mkdir -p "$links/folder/root/$(dirname "$logs")"
ln -s "$links/folder/target" "$links/folder/root/$logs"

precious "$links/group/target/logging_tests"
mkdir -p "$links/group/root/Halvex/HXLOGS"
ln -s "$links/group/target" "$links/group/root/Halvex/HXLOGS/_no_group"

precious "$links/file/target"
mkdir -p "$links/file/root/$logs"
ln -s "$links/file/target/logging_tests__no_host000.log" "$links/file/root/$logs/logging_tests__no_host000.log"

precious "$links/hardlink/target"
mkdir -p "$links/hardlink/root/$logs"
ln "$links/hardlink/target/logging_tests__no_host000.log" "$links/hardlink/root/$logs/logging_tests__no_host000.log"

mkdir -p "$links/rootlink/target" "$links/rootlink/root/Halvex"
ln -s "$links/rootlink/target" "$links/rootlink/root/Halvex/HXLOGS"

export PELMORA_LINK_CASES
PELMORA_LINK_CASES=$(windows_path "$links")

mkdir -p "$full"
if [ "$(id -u)" -ne 0 ]; then
    export PELMORA_FULL_VOLUME_SKIP="not run as root, so no small tmpfs can be mounted to fill"
elif ! mount -t tmpfs -o size=512k pelmora-full "$full" 2>/dev/null; then
    export PELMORA_FULL_VOLUME_SKIP="mounting a small tmpfs failed (no mount privilege here)"
else
    export PELMORA_FULL_VOLUME
    PELMORA_FULL_VOLUME=$(windows_path "$full")
fi

"${wine_run[@]}" "$tests" --gtest_filter='LogFolderFaults.*'
