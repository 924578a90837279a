#!/usr/bin/env bash
# Installs what is missing, builds both architectures, and runs every benchmark under Wine, the
# x64 build's in its prefix, then the x86 build's as 32-bit processes in its own. Each prints
# ratios against a baseline it measures in the same run, in the same process.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# report_bench also times a signed copy of its Pelmora.dll, which loads only a bus library
# signed like it: throw-away signers sign copies of the bench's own binaries (nothing is kept
# in the repository). It runs in two layouts: the bus library signed by the same signer beside
# the bench for that run (the built one comes back afterwards), then deployed, in a folder of its
# own that the install folder value names while the bench runs, and a copy of the bench with the
# unsigned Pelmora.dll in another folder, without a bus library.
run_report_bench() { # BUILD WINE_RUN...
    local build=$1
    shift
    local bench_dir=$build/bench signing=$build/bench/signing built_bus=$build/tools/eventrelay/EventRelay.dll
    local deployed=$build/bench/deployed
    "$root/tests/signing/prepare.sh" "$signing" "$root/scripts/sign.sh" "$bench_dir/report_bench.exe" \
        "$built_bus" "$bench_dir/Pelmora.dll" "$built_bus"
    local signed_copy install_folder status=0
    signed_copy=$("$@" winepath -w "$signing/pelmora-A/Pelmora.dll" | tr -d '\r')
    cp "$signing/eventrelay-A/EventRelay.dll" "$bench_dir/EventRelay.dll"
    "$@" "$bench_dir/report_bench.exe" --signed "$signed_copy" || status=$?
    cp "$built_bus" "$bench_dir/EventRelay.dll"

    rm -rf "$deployed"
    mkdir -p "$deployed/client" "$deployed/install"
    cp "$bench_dir/report_bench.exe" "$bench_dir/Pelmora.dll" "$deployed/client/"
    cp "$signing/eventrelay-A/EventRelay.dll" "$deployed/install/"
    install_folder=$("$@" winepath -w "$deployed/install" | tr -d '\r')
    printf '\n'
    "$@" "$deployed/client/report_bench.exe" --signed "$signed_copy" --install-dir "$install_folder" || status=$?
    return "$status"
}

run_benches() { # ARCHITECTURE BUILD WINE_RUN...
    local architecture=$1 build=$2 bench
    shift 2
    for bench in record_bench bus_bench report_bench filelog_bench trace_bench; do
        printf '\n== %s (%s)\n' "$bench" "$architecture"
        if [ "$bench" = report_bench ]; then
            run_report_bench "$build" "$@"
        else
            "$@" "$build/bench/$bench.exe"
        fi
    done
}

"$root/scripts/setup.sh"
configure_and_build
start_wineserver "$prefix"
start_wineserver "$prefix_x86"
run_benches x64 "$build" "${wine_run[@]}"
run_benches x86 "$build_x86" "${wine_run_x86[@]}"
