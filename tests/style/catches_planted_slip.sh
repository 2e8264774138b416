#!/usr/bin/env bash
# The style checks fail on a slip planted in a copy of what they read.
# Usage: catches_planted_slip.sh SOURCE_DIR shell|format
set -euo pipefail
top=${1:?usage: catches_planted_slip.sh SOURCE_DIR shell|format}
kind=${2:?usage: catches_planted_slip.sh SOURCE_DIR shell|format}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$top/.clang-format" "$work/"
case $kind in
    shell)
        # An unquoted argument: SC2086 (written literally, hence single quotes).
        # shellcheck disable=SC2016
        printf '#!/usr/bin/env bash\nrm -rf $1/cache\n' > "$work/slip"
        expected=SC2086
        output=$("$top/tests/style/check_shell.sh" "$work" 2>&1) && { echo "shellcheck passed a planted slip"; exit 1; }
        ;;
    format)
        # Two spaces of indent where the style has four, and a line too long.
        printf 'int f()\n{\n  return 1;\n}\n' > "$work/indent.cpp"
        printf '// %0130d\n' 0 > "$work/long.h"
        expected="indent.cpp|long.h"
        output=$("$top/tests/style/check_format.sh" "$work" 2>&1) && { echo "the format check passed a planted slip"; exit 1; }
        ;;
    *) echo "unknown check: $kind"; exit 2 ;;
esac
echo "$output"
for want in ${expected//|/ }; do
    grep -q -- "$want" <<<"$output" || { echo "the failure does not name $want"; exit 1; }
done
echo "the $kind check caught the planted slip"
