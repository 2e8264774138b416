#!/usr/bin/env bash
# Every shell script of the tree passes shellcheck (sourced files followed).
# Usage: check_shell.sh SOURCE_DIR
set -euo pipefail
top=${1:?usage: check_shell.sh SOURCE_DIR}
cd "$top"
command -v shellcheck >/dev/null || { echo "shellcheck not found: it comes with the Debian package shellcheck (scripts/install-deps installs it)"; exit 1; }

# A script is a file whose first line names sh or bash, or a *.sh file;
# build folders and installed npm packages are not ours.
scripts=()
while IFS= read -r -d '' f; do
    if [[ $f == *.sh ]] || head -n1 "$f" | grep -qE '^#!.*\b(ba)?sh\b'; then
        scripts+=("${f#./}")
    fi
done < <(find . \( -name .git -o -name 'build*' -o -name node_modules \) -prune -o -type f -print0 | sort -z)
(( ${#scripts[@]} )) || { echo "no shell scripts found under $top"; exit 1; }
if shellcheck -x "${scripts[@]}"; then
    echo "shellcheck: ${#scripts[@]} scripts clean"
else
    exit 1
fi
