#!/usr/bin/env bash
# Installs what is missing, builds both architectures and runs all tests under Wine, each
# build's in its own prefix (the x86 build's as 32-bit processes under WOW64). The x86 tests run
# while the x64 build compiles: they mostly wait for Wine, the compiler seldom does. Their report
# follows the x64 one.
set -euo pipefail
source "$(dirname "$0")/common.sh"

x86_report=$build_x86/test-report.log
x86_tests_pid_file=$build_x86/test-run.pid

# The x86 tests run in a process group of their own, which goes with the script; a run that was
# killed outright may have left one running, which would change what this run finds.
stop_x86_tests() { # [MESSAGE when they were still running]
    local pid
    pid=$(cat "$x86_tests_pid_file" 2>/dev/null) || return 0
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = ctest ]; then
        [ -z "${1:-}" ] || echo "$1"
        kill -- "-$pid" 2>/dev/null || true
        local waited=0
        while kill -0 -- "-$pid" 2>/dev/null && [ "$waited" -lt 50 ]; do
            sleep 0.2
            waited=$((waited + 1))
        done
        kill -KILL -- "-$pid" 2>/dev/null || true
    fi
    rm -f "$x86_tests_pid_file"
}

"$root/scripts/setup.sh"
stop_x86_tests "test.sh: the x86 tests of a run that was stopped were still running; stopped them"
configure_and_build_architecture x86
start_wineserver "$prefix_x86"
setsid ctest --test-dir "$build_x86" --output-on-failure -j"$(nproc)" </dev/null >"$x86_report" 2>&1 &
x86_tests=$!
echo "$x86_tests" >"$x86_tests_pid_file"
at_exit=("stop_x86_tests" "${at_exit[@]}")

configure_and_build_architecture x64
start_wineserver "$prefix"
status=0
echo "== x64"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" || status=1
echo "== x86"
wait "$x86_tests" || status=1
rm -f "$x86_tests_pid_file"
cat "$x86_report"
exit "$status"
