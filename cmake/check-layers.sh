#!/usr/bin/env bash
# Fails when a file of a src/ folder includes another folder that its layer does not declare
# (headers-only use included), when a file of tools/, tests/ or bench/ includes a layer that its
# targets do not link, or when the README's layer table differs from the build's.
# Usage: check-layers.sh SOURCE_DIR LAYER_TABLE [USERS_TABLE]
#   LAYER_TABLE: lines "layer: used used ..." as the build declares them.
#   USERS_TABLE: lines "path: layer layer ..." for the sources outside src/, with the layers their
#   targets link; a header there may include what the sources of its folder may.
set -euo pipefail

source_dir=$1
table=$2
users_table=${3:-}

declare -A uses
while IFS=: read -r layer used; do
    uses[$layer]=" $(echo $used) "
done <"$table"

status=0
for folder in "$source_dir"/src/*/; do
    layer=$(basename "$folder")
    if [ -z "${uses[$layer]+set}" ]; then
        echo "src/$layer is no layer of the build"
        status=1
        continue
    fi
    while IFS= read -r line; do
        file=${line%%:*}
        included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"${line#*:}")
        if [ "$included" != "$layer" ] && [ -n "${uses[$included]+set}" ] && [[ "${uses[$layer]}" != *" $included "* ]]; then
            echo "${file#"$source_dir"/}: includes $included/, which layer $layer does not use"
            status=1
        fi
    done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$folder"* 2>/dev/null || true)
done

# The layer that an include line names, or nothing.
included_layer() {
    local included
    included=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/p' <<<"$1")
    [ -n "$included" ] && [ -n "${uses[$included]+set}" ] && echo "$included"
}

if [ -n "$users_table" ]; then
    declare -A linked folder_linked
    while IFS=: read -r path layers; do
        linked[$path]="${linked[$path]:-} $layers "
        folder=$(dirname "$path")
        folder_linked[$folder]="${folder_linked[$folder]:-} $layers "
    done <"$users_table"
    while IFS= read -r -d '' file; do
        path=${file#"$source_dir"/}
        allowed=${linked[$path]:-${folder_linked[$(dirname "$path")]:-}}
        [ -n "$allowed" ] || continue
        while IFS= read -r line; do
            layer=$(included_layer "$line") || continue
            if [[ "$allowed" != *" $layer "* ]]; then
                echo "$path: includes $layer/, which its targets do not link"
                status=1
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$file" || true)
    done < <(find "$source_dir/tools" "$source_dir/tests" "$source_dir/bench" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null)
fi

# "layer:used used", single spaces, sorted by layer.
normalised() {
    sed -E 's/[[:space:]]+/ /g; s/: ?/:/; s/ $//' | sort
}

# The README's table: rows "| `layer/` | `used/`, `used/` | ... |".
readme=$(sed -nE 's/^\| `([A-Za-z]+)\/` \| ([^|]*)\|.*/\1:\2/p' "$source_dir/README.md" |
    sed -E 's/`([A-Za-z]+)\/`,?/\1/g; s/—//' | normalised)
build=$(normalised <"$table")
if [ "$readme" != "$build" ]; then
    echo "README.md's layer table differs from the build's:"
    diff <(echo "$build") <(echo "$readme") | sed 's/^</  build: /; s/^>/  README:/' | grep -E 'build|README'
    status=1
fi

[ "$status" -eq 0 ] && echo "every include stays within its layer's uses or its targets' links; README table matches"
exit "$status"
