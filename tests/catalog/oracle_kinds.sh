#!/usr/bin/env bash
# Kinds of values in the Oracle statements (oracle-kinds.mjs): the sample
# cases first, each fail_* must be found faulty and each pass_* clean, so the
# check is shown able to fail; then every stored Oracle statement and every
# assembled form the other tests wrote.
# Usage: oracle_kinds.sh LINT_SCRIPT SOURCE_DIR ASSEMBLED_DIR
set -uo pipefail
lint=$1 source=$2 assembled=$3
here=$(cd "$(dirname "$0")" && pwd)
check() { node "$here/oracle-kinds.mjs" "$lint" "$@"; }
status=0
for case in "$here"/oracle-kinds-cases/*.sql; do
    name=$(basename "$case")
    check "$case" >/tmp/oracle-kinds.$$ 2>&1
    rc=$?
    case $name in
        fail_*) want=1 ;;
        *) want=0 ;;
    esac
    if (( rc != want )); then
        echo "case $name: exit $rc, expected $want"; cat /tmp/oracle-kinds.$$
        status=1
    fi
done
rm -f /tmp/oracle-kinds.$$
statements=("$source"/sql/oracle/*.sql)
[[ -d $assembled ]] && statements+=("$assembled"/*.sql)
check "${statements[@]}" || status=1
exit $status
