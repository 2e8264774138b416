#!/usr/bin/env bash
# The C and C++ sources read as .clang-format writes them, and no line of
# them passes its column limit (comments and string literals included, which
# clang-format leaves as they are). Usage: check_format.sh SOURCE_DIR
set -euo pipefail
top=${1:?usage: check_format.sh SOURCE_DIR}
cd "$top"
command -v clang-format >/dev/null || { echo "clang-format not found: it comes with the Debian package clang-format (scripts/install-deps installs it)"; exit 1; }
limit=$(sed -n 's/^ColumnLimit: *\([0-9]*\).*/\1/p' .clang-format)
[[ -n $limit ]] || { echo ".clang-format sets no ColumnLimit"; exit 1; }

sources=()
while IFS= read -r -d '' f; do sources+=("${f#./}"); done \
    < <(find . \( -name .git -o -name 'build*' -o -name node_modules -o -path ./fuzz/corpus \) -prune -o \
             -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
(( ${#sources[@]} )) || { echo "no sources found under $top"; exit 1; }

status=0
clang-format --dry-run --Werror --style=file "${sources[@]}" || status=1
# Characters, not bytes: the Portuguese texts hold accented letters.
if LC_ALL=C.UTF-8 grep -nHP "^.{$((limit + 1)),}" "${sources[@]}"; then
    echo "the lines above pass $limit columns"
    status=1
fi
(( status == 0 )) && echo "format: ${#sources[@]} files as .clang-format writes them, within $limit columns"
exit $status
