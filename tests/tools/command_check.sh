# Shared by the command-line tests. Set the array `command` (the program to run, under Wine)
# and the folder `work`, then call:
#   check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR_PART ARGS...
# Standard input comes from the file named by check_stdin (default: nothing). Carriage
# returns are dropped from standard output. `expect NAME COMMAND...` counts as a check that
# passes when the command succeeds; `expect_equal NAME ACTUAL EXPECTED` one that passes when the
# two texts are equal; `fail NAME DETAIL...` a failed one. `finish` prints the tally and fails on
# any failure. `check_own_version TOOL DLL` checks the program's version against the product's.
passed=0
failures=0

check() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4
    shift 4
    local out err status
    "${command[@]}" "$@" <"${check_stdin:-/dev/null}" >"$work/out" 2>"$work/err"
    status=$?
    out=$(tr -d '\r' <"$work/out")
    err=$(cat "$work/err")
    if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] || [[ "$err" != *"$want_err"* ]]; then
        echo "FAILED: $name"
        echo "  status $status (want $want_status)"
        echo "  stdout: $out"
        echo "  want:   $want_out"
        echo "  stderr: $err"
        echo "  want part: $want_err"
        failures=$((failures + 1))
    else
        passed=$((passed + 1))
    fi
}

expect() {
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failures=$((failures + 1))
    fi
}

fail() {
    echo "FAILED: $1"
    shift
    printf '  %s\n' "$@"
    failures=$((failures + 1))
}

expect_equal() {
    if [ "$2" == "$3" ]; then
        passed=$((passed + 1))
    else
        fail "$1" "got:  $2" "want: $3"
    fi
}

version_script="$(dirname "${BASH_SOURCE[0]}")/../../installer/file-version.pl"
file_version() {
    perl "$version_script" "$1" 2>&1
}

# The program carries the version of the product's DLL and names it with --version, read from
# its own file at run time: a copy stamped with another version names that one.
check_own_version() {
    local tool=$1 product
    product=$(file_version "$2")
    expect_equal "$tool carries the version of $2" "$(file_version "${command[-1]}")" "$product"
    check "$tool --version" 0 "$tool $product" '' --version
    check "$tool --version with more" 64 '' "$tool: --version goes alone; see '$tool --help'" --version x

    local program=("${command[@]}") stamped_version=9.8.7.6
    mkdir -p "$work/stamped"
    cp "${command[-1]}" "$work/stamped/$tool.exe"
    perl "$version_script" --set "$stamped_version" "$work/stamped/$tool.exe"
    command[-1]="$work/stamped/$tool.exe"
    check "stamped $tool --version" 0 "$tool $stamped_version" '' --version
    command=("${program[@]}")
}

finish() {
    echo "$passed passed, $failures failed"
    [ "$failures" -eq 0 ]
}

# The registry view of the tool's own architecture: the one that reg.exe, run through the same
# wine-run script, reads and writes.
own_view() {
    case "${command[0]}" in
    *x86*) echo 32 ;;
    *) echo 64 ;;
    esac
}
written_in_both='written in the 64-bit and 32-bit views'
