#!/usr/bin/env bash
# Starts the limits cluster (the fixture, under DIR) and loads limits.sql
# into it once, as the cluster's superuser. Prints the connection lines of
# scripts/db on standard output.
#   load_limits.sh SOURCE_DIR DIR
set -euo pipefail
source_dir=$1 dir=$2
sql=$source_dir/tests/limits/limits.sql
mkdir -p "$dir"
wanted=$(sha256sum "$sql" | cut -d' ' -f1)
# Rows of another version of the file cannot be taken out again: start over.
if [[ -f $dir/limits.sha256 && $(cat "$dir/limits.sha256") != "$wanted" ]]; then
    "$source_dir/scripts/db" stop --dir "$dir/cluster" >&2
    rm -rf "$dir/cluster" "$dir/limits.sha256"
fi
"$source_dir/scripts/db" start --fixture --dir "$dir/cluster" > "$dir/connection.env"
eval "$(grep '^KARVO_SERVER=' "$dir/connection.env")"
host=$(sed -n 's/.*host=\([^ ]*\).*/\1/p' <<< "$KARVO_SERVER")
port=$(sed -n 's/.*port=\([0-9]*\).*/\1/p' <<< "$KARVO_SERVER")
psql_owner() {
    if [[ $(id -u) == 0 ]]; then
        runuser -u postgres -- /usr/lib/postgresql/15/bin/psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -d karvo "$@"
    else
        /usr/lib/postgresql/15/bin/psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -d karvo "$@"
    fi
}
loaded=$(psql_owner -At -c "SELECT count(*) FROM karvo_fis.empresa WHERE codigo_empresa = 4")
if [[ $loaded == 0 ]]; then
    echo "loading $sql" >&2
    psql_owner -1 < "$sql" >&2
fi
printf '%s\n' "$wanted" > "$dir/limits.sha256"
cat "$dir/connection.env"
