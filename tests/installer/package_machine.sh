# Shared by the package tests: a Wine machine of their own and what they do on it. Set
# `launcher`, `prefix`, `work` and `installer` (the installer's source folder) first.
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
# Windows Installer's own record of the products on the machine, for either architecture.
products='Software\Microsoft\Windows\CurrentVersion\Installer\UserData\S-1-5-18\Products\'

run() { "$launcher" "$prefix" "$@"; }

# The registry file is complete only once the prefix's server has saved it and gone.
stop_prefix() {
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null
}
snapshot() { stop_prefix; cp "$prefix/system.reg" "$work/$1.reg"; }
# What changed below ROOT between two snapshots, the installer's own bookkeeping left out.
changes() { # [--removed] ROOT FROM TO
    local options=()
    [ "$1" = --removed ] && { options=(--removed); shift; }
    local found
    # A failure shows in what is compared, so that it never passes for "no changes".
    found=$(perl "$installer/registry-diff.pl" "${options[@]}" --under "$1" "$work/$2.reg" "$work/$3.reg" 2>&1) ||
        found="registry-diff.pl failed on $2 and $3: $found"
    grep -v -i '^Software\\Classes\\Installer\\' <<<"$found"
}
msiexec() { # NAME ARGS...: quietly, and the exit status checked
    local name=$1 status=0
    shift
    run msiexec "$@" /qn </dev/null >"$work/msiexec.log" 2>&1 || status=$?
    # Wine's msiexec has failed now and then (exit 1) with the other architecture's tests
    # running beside; a failed install is rolled back, so it is tried once more, and said so.
    if [ "$status" -ne 0 ]; then
        cp "$work/msiexec.log" "$work/msiexec-failed-$(date +%s%N).log"
        echo "note: $name: msiexec exited $status; trying once more"
        status=0
        run msiexec "$@" /qn </dev/null >"$work/msiexec.log" 2>&1 || status=$?
    fi
    expect_equal "$name: msiexec's exit status" "$status" 0
}
windows_path() { run winepath -w "$1" | tr -d '\r'; }
# Products that Windows Installer has installed on the machine now.
product_count() { # SNAPSHOT
    changes "$products" clean "$1" | grep -c $'\tDisplayName\t'
}
# A fresh machine, snapshot "clean".
new_machine() {
    trap stop_prefix EXIT
    stop_prefix
    rm -rf "$work"
    mkdir -p "$work"
    run cmd /c exit 0 </dev/null >/dev/null 2>&1
    snapshot clean
}
