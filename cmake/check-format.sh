#!/usr/bin/env bash
# Fails when a C++ file under src/ or tools/ differs from what clang-format makes of it with the
# repository's .clang-format, and names each such file.
# Usage: check-format.sh SOURCE_DIR [CLANG_FORMAT]
set -uo pipefail

source_dir=$1
clang_format=${2:-clang-format}
cd "$source_dir" || exit 1
if ! command -v "$clang_format" >/dev/null; then
    echo "no $clang_format: scripts/setup.sh installs Debian's clang-format"
    exit 1
fi

status=0
while IFS= read -r -d '' file; do
    if ! "$clang_format" --style=file "$file" | cmp -s - "$file"; then
        echo "$file differs from .clang-format (clang-format -i $file)"
        status=1
    fi
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

[ "$status" -eq 0 ] && echo "every file under src/ and tools/ follows .clang-format"
exit "$status"
