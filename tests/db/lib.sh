# shellcheck shell=bash
# Helpers of the database shell tests: a case fails loudly and the test's
# exit status counts the failures.

failures=0
cases=0

pass() { cases=$((cases + 1)); echo "PASS  $1"; }
fail() { cases=$((cases + 1)); failures=$((failures + 1)); echo "FAIL  $1"; shift; printf '      %s\n' "$@"; }

expect_eq() {  # NAME EXPECTED ACTUAL
    if [[ $2 == "$3" ]]; then pass "$1"; else fail "$1" "expected: $2" "actual:   $3"; fi
}

expect_match() {  # NAME REGEX ACTUAL
    if [[ $3 =~ $2 ]]; then pass "$1"; else fail "$1" "expected to match: $2" "actual: $3"; fi
}

expect_ne() {  # NAME UNEXPECTED ACTUAL
    if [[ $2 != "$3" ]]; then pass "$1"; else fail "$1" "both are: $3"; fi
}

finish() {
    echo "$cases cases, $failures failed"
    (( failures == 0 ))
    exit
}

die() { echo "ERROR: $*" >&2; exit 1; }

# Reads the KEY=VALUE lines that scripts/db start printed into KARVO_* shell
# variables, and the two secrets from their files.
load_connection() {  # FILE
    local file=$1 line
    [[ -s $file ]] || die "no connection values in '$file': the database did not start"
    # KARVO_COMPANY is read by the tests that source this file.
    # shellcheck disable=SC2034
    KARVO_SERVER='' KARVO_USER='' KARVO_COMPANY='' KARVO_PASSWORD_FILE='' KARVO_SETTINGS=''
    # The lines are shell assignments (values quoted where needed).
    while IFS= read -r line; do
        case $line in
            KARVO_SERVER=*|KARVO_USER=*|KARVO_COMPANY=*|KARVO_PASSWORD_FILE=*|KARVO_SETTINGS=*) eval "$line" ;;
        esac
    done < "$file"
    [[ -n $KARVO_SERVER && -n $KARVO_USER ]] || die "incomplete connection values in '$file'"
    app_password=$(cat "$KARVO_PASSWORD_FILE") || die "cannot read $KARVO_PASSWORD_FILE"
    role_password=$(sed -n 's/^RolePassword=//p' "$KARVO_SETTINGS") || die "cannot read $KARVO_SETTINGS"
}

# Runs SQL lines in one session of the login user; prints rows unaligned
# (fields split by '|') and errors as 'ERROR:  <SQLSTATE>'.
app_sql() {
    printf '%s\n' "$@" | PGPASSWORD=$app_password psql "$KARVO_SERVER user=$KARVO_USER" \
        -X -q -At -v ON_ERROR_STOP=1 -v VERBOSITY=sqlstate 2>&1
}

# The same, after enabling the application role in that session.
role_sql() {
    app_sql "\\set rp '$role_password'" "SELECT karvo.enable_role(:'rp') \\g /dev/null" "$@"
}
