#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix private to the build tree.
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is booted once (under a lock, since CTest may start several tests at once).
set -euo pipefail

# Wine wants an absolute prefix; a relative one is taken from the current directory.
prefix=$(realpath -m -- "$1")
shift

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine64=/usr/lib/wine/wine64
wine=${WINE:-$wine64}

# What the prefix was made with: a prefix booted before Wine's 32-bit part was installed has no
# 32-bit system (syswow64) and is brought up to date, as it is after a Wine upgrade.
wine32=/usr/lib/wine/wine
made_with="$("$wine64" --version) $([ -x "$wine32" ] && echo with-32-bit)"

if [ "$(cat "$prefix/.booted" 2>/dev/null)" != "$made_with" ]; then
    mkdir -p "$prefix"
    (
        flock 9
        booted=$(cat "$prefix/.booted" 2>/dev/null || true)
        if [ "$booted" != "$made_with" ]; then
            # The services that wineboot leaves running must inherit neither the lock nor
            # anybody's pipe: they live as long as the prefix's server.
            if [ -f "$prefix/system.reg" ]; then
                # Without its time stamp wineboot updates everything, the 32-bit system too.
                rm -f "$prefix/.update-timestamp"
                "$wine64" wineboot -u </dev/null >/dev/null 2>&1 9>&-
            else
                "$wine64" wineboot -i </dev/null >/dev/null 2>&1 9>&-
            fi
            echo "$made_with" >"$prefix/.booted"
        fi
    ) 9>"$prefix/.lock"
fi

exec "$wine" "$@"
