#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark under Wine in the build's prefix.
# Each prints ratios against a baseline it measures in the same run.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bench_dir=$build/bench
signing=$bench_dir/signing
built_bus=$build/tools/eventrelay/EventRelay.dll

# report_bench also times a signed copy of its Pelmora.dll, which loads only a bus library
# signed like it: throw-away signers sign copies of the bench's own binaries (nothing is kept
# in the repository), the bus library signed by the same signer goes beside the bench for that
# run, and the built one comes back afterwards.
run_report_bench() {
    "$root/tests/signing/prepare.sh" "$signing" "$root/scripts/sign.sh" "$bench_dir/report_bench.exe" \
        "$built_bus" "$bench_dir/Pelmora.dll" "$built_bus"
    local signed_copy status=0
    signed_copy=$("${wine_run[@]}" winepath -w "$signing/pelmora-A/Pelmora.dll" | tr -d '\r')
    cp "$signing/eventrelay-A/EventRelay.dll" "$bench_dir/EventRelay.dll"
    "${wine_run[@]}" "$bench_dir/report_bench.exe" --signed "$signed_copy" || status=$?
    cp "$built_bus" "$bench_dir/EventRelay.dll"
    return "$status"
}

"$root/scripts/setup.sh"
configure_and_build
start_wineserver
for bench in record_bench bus_bench report_bench filelog_bench trace_bench; do
    printf '\n== %s\n' "$bench"
    if [ "$bench" = report_bench ]; then
        run_report_bench
    else
        "${wine_run[@]}" "$bench_dir/$bench.exe"
    fi
done
