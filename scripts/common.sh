# Shared by the scripts: paths, configure-and-build, and the Wine servers of the builds' prefixes.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# One build folder per architecture, each with a Wine prefix of its own (64-bit both: the x86
# build's programs run there as 32-bit processes under WOW64).
build=${BUILD_DIR:-$root/build}
build_x86=${BUILD_DIR_X86:-$root/build-x86}
prefix=$build/wineprefix
prefix_x86=$build_x86/wineprefix
wine_run=("$root/cmake/wine-run.sh" "$prefix")
wine_run_x86=("$root/cmake/wine-run-x86.sh" "$prefix_x86")
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

configure_and_build_architecture() { # x64|x86
    if [ "$1" = x86 ]; then
        cmake -S "$root" -B "$build_x86" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" >/dev/null
        cmake --build "$build_x86" -j"$(nproc)"
    else
        # The x64 build's side-by-side test takes the x86 binaries from their build folder.
        cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DPELMORA_X86_BUILD="$build_x86" >/dev/null
        cmake --build "$build" -j"$(nproc)"
    fi
}

configure_and_build() {
    configure_and_build_architecture x86
    configure_and_build_architecture x64
}

# What runs when the script ends, however it ends: each entry a command.
at_exit=()
run_at_exit() {
    local command
    for command in "${at_exit[@]}"; do
        eval "$command"
    done
}
trap run_at_exit EXIT

# One server per prefix for the whole run spares every Wine process its start-up; they go when
# we do. The server and the prefix's services (started here by a trivial Wine process) inherit
# the descriptors of whoever starts them and live as long as the server: they get /dev/null, or
# a reader of a test's output (CTest, a pipe) would wait for them for ever.
start_wineserver() {
    local prefix=${1:-$prefix}
    mkdir -p "$prefix"
    local status=0
    quietly env WINEPREFIX="$prefix" "$wineserver" -p || status=$?
    if [ "$status" -eq 2 ]; then
        echo "$(basename "$0"): a Wine server of $prefix was still running (from a run that was stopped); restarting it"
        stop_wineserver "$prefix"
        quietly env WINEPREFIX="$prefix" "$wineserver" -p
    elif [ "$status" -ne 0 ]; then
        echo "$(basename "$0"): cannot start the Wine server of $prefix (exit status $status)" >&2
        exit 1
    fi
    at_exit+=("stop_wineserver '$prefix'")
    quietly "$root/cmake/wine-run.sh" "$prefix" cmd /c exit 0
}

# Ends every Wine process of the prefix with its server, and waits until they are gone.
stop_wineserver() {
    local prefix=${1:-$prefix}
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
}

quietly() {
    "$@" </dev/null >/dev/null 2>&1
}
