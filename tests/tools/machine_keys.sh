# Shared by the tests that change machine-wide registry keys. Source it with `wine_run` set and
# call `keep_keys NAME KEY...`: the keys of both registry views are exported to a folder beside
# the prefix, and put back (and the folder removed) by `put_back_keys NAME`, which the test runs
# when it ends. A run that was killed leaves the folder behind; `keep_keys` and
# `put_back_left_keys` put such keys back first, so that no later test runs with them changed.
machine_keys_root="${wine_run[1]}/../machine-keys"

_windows_path() { echo "Z:$(sed 's|/|\\|g' <<<"$1")"; }

put_back_keys() {
    local folder="$machine_keys_root/$1" list key index=0
    [ -f "$folder/keys" ] || { rm -rf "$folder"; return 0; }
    while IFS= read -r key; do
        for view in 64 32; do
            "${wine_run[@]}" reg delete "$key" /f /reg:$view >/dev/null 2>&1
            if [ -s "$folder/$index-$view.reg" ]; then
                "${wine_run[@]}" reg import "$(_windows_path "$folder/$index-$view.reg")" /reg:$view >/dev/null 2>&1
            fi
        done
        index=$((index + 1))
    done <"$folder/keys"
    rm -rf "$folder"
}

put_back_left_keys() {
    local folder
    for folder in "$machine_keys_root"/*/; do
        [ -d "$folder" ] && put_back_keys "$(basename "$folder")"
    done
    return 0
}

keep_keys() {
    local name=$1 folder="$machine_keys_root/$1" key index=0
    shift
    put_back_keys "$name"
    mkdir -p "$folder"
    for key in "$@"; do
        for view in 64 32; do
            "${wine_run[@]}" reg export "$key" "$(_windows_path "$folder/$index-$view.reg")" /y /reg:$view \
                >/dev/null 2>&1
        done
        index=$((index + 1))
    done
    # Written last: a folder without the list holds nothing to put back.
    printf '%s\n' "$@" >"$folder/keys"
}
