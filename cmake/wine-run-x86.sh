#!/usr/bin/env bash
# wine-run.sh through Wine's 32-bit loader, for the x86 build: Wine's own programs named without
# a folder (reg, regsvr32, cmd) are then the 32-bit ones, which see the registry's 32-bit view
# and load 32-bit DLLs, as the x86 build's programs do. Usage as wine-run.sh.
WINE=${WINE32:-/usr/lib/wine/wine} exec "$(dirname "$0")/wine-run.sh" "$@"
