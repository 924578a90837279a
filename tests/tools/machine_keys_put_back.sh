#!/usr/bin/env bash
# Puts back the machine-wide keys that a killed run of a test left changed, before any test
# runs with them (the CTest fixture machine_keys).
# Usage: machine_keys_put_back.sh WINE_RUN PREFIX
set -uo pipefail
wine_run=("$1" "$2")
source "$(dirname "$0")/machine_keys.sh"
put_back_left_keys
