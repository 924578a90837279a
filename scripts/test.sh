#!/usr/bin/env bash
# Installs what is missing, builds both architectures and runs all tests under Wine, each
# build's in its own prefix (the x86 build's as 32-bit processes under WOW64). The x86 tests run
# while the x64 build compiles: they mostly wait for Wine, the compiler seldom does. Their report
# follows the x64 one.
set -euo pipefail
source "$(dirname "$0")/common.sh"

x86_report=$build_x86/test-report.log

# Each architecture's tests run in a process group of their own, which goes with the script. A
# run that was killed outright leaves them running, and they would share this run's prefixes.
tests_pid_file() { echo "$1/test-run.pid"; } # BUILD
stop_tests() { # BUILD [MESSAGE when they were still running]
    local pid pid_file
    pid_file=$(tests_pid_file "$1")
    pid=$(cat "$pid_file" 2>/dev/null) || return 0
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = ctest ]; then
        [ -z "${2:-}" ] || echo "$2"
        kill -- "-$pid" 2>/dev/null || true
        local waited=0
        while kill -0 -- "-$pid" 2>/dev/null && [ "$waited" -lt 50 ]; do
            sleep 0.2
            waited=$((waited + 1))
        done
        kill -KILL -- "-$pid" 2>/dev/null || true
    fi
    rm -f "$pid_file"
}
start_tests() { # BUILD: in the background, its pid in tests_pid
    setsid ctest --test-dir "$1" --output-on-failure -j"$(nproc)" </dev/null &
    tests_pid=$!
    echo "$tests_pid" >"$(tests_pid_file "$1")"
    at_exit=("stop_tests '$1'" "${at_exit[@]}")
}

"$root/scripts/setup.sh"
for build_folder in "$build_x86" "$build"; do
    stop_tests "$build_folder" "test.sh: the tests of a run that was stopped were still running in $build_folder; stopped them"
done
configure_and_build_architecture x86
start_wineserver "$prefix_x86"
start_tests "$build_x86" >"$x86_report" 2>&1
x86_tests=$tests_pid

configure_and_build_architecture x64
start_wineserver "$prefix"
status=0
echo "== x64"
start_tests "$build"
wait "$tests_pid" || status=1
rm -f "$(tests_pid_file "$build")"
echo "== x86"
wait "$x86_tests" || status=1
rm -f "$(tests_pid_file "$build_x86")"
cat "$x86_report"
exit "$status"
