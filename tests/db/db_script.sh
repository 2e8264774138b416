#!/usr/bin/env bash
# scripts/db: what start prints and writes, reuse, stop, restart after a
# stop and after a killed server, and the deterministic generator; each in
# a folder the server account can reach and in one it cannot (a build folder
# under root's home, mode 700), wherever the build folder itself lives.
# Usage: db_script.sh WORK_DIR (the closed clusters go to WORK_DIR/closed).
set -uo pipefail
# shellcheck source=tests/db/lib.sh
source "$(dirname "$0")/lib.sh"

db=${KARVO_SOURCE_DIR:?KARVO_SOURCE_DIR is not set}/scripts/db
work=${1:?usage: db_script.sh WORK_DIR}
[[ $work == /* ]] || work=$PWD/$work

# Start from nothing: stop what an earlier run left and remove its folders.
for old in "$work"/closed/*/; do
    [[ -d $old ]] && "$db" stop --dir "${old%/}" >/dev/null 2>&1
done
rm -rf -- "$work"
mkdir -p "$work/closed"
chmod 700 "$work/closed"

# The open place: a folder every account may enter, outside the build folder
# (which may itself sit in a closed home). It also serves as the parent of
# the private folders that clusters of closed folders fall back to, so the
# test leaves nothing in the machine's shared cluster folder.
open=$(mktemp -d /var/tmp/karvo-db-script.XXXXXX) || die "cannot create a folder under /var/tmp"
chmod 755 "$open"
export KARVO_DB_BASE=$open/base

clusters=()
# Run by the EXIT trap.
# shellcheck disable=SC2317
stop_all() {
    local d
    for d in "${clusters[@]}"; do "$db" stop --dir "$d" >/dev/null 2>&1; done
    rm -rf -- "$open"
}
trap stop_all EXIT

# The server account reaches DIR: the condition under which scripts/db keeps
# the cluster's files in DIR.
server_reaches() {  # DIR
    if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- test -x "$1"; else test -x "$1"; fi
}

# start DIR ARGS... : starts the cluster in DIR, keeps its stdout in DIR.env
# and its stderr in DIR.log.
start() {
    local dir=$1; shift
    clusters+=("$dir")
    "$db" start "$@" --dir "$dir" > "$dir.env" 2> "$dir.log"
}

# Where the cluster of DIR keeps its data and socket.
runtime_of() {  # DIR
    if [[ -f $1/runtime ]]; then cat "$1/runtime"; else echo "$1"; fi
}

generated=(--days 2 --carcasses-per-day 30)

# Hash of every movement row; the registers are fixed text.
checksum_sql="SELECT md5(string_agg(x, E'\n' ORDER BY x)) FROM (
      SELECT 'la' || t::text AS x FROM karvo_pec.lote_abate t
UNION ALL SELECT 'di' || t::text FROM karvo_pec.dia t
UNION ALL SELECT 'ra' || t::text FROM karvo_pec.registro_abate t
UNION ALL SELECT 'cd' || t::text FROM karvo_pec.conformidade_destino t
UNION ALL SELECT 'rp' || t::text FROM karvo_ven.recepcao_produto t
UNION ALL SELECT 'ir' || t::text FROM karvo_ven.item_recepcao_produto t
UNION ALL SELECT 'ro' || t::text FROM karvo_ven.romaneio t
UNION ALL SELECT 'pe' || t::text FROM karvo_ven.pedido t
UNION ALL SELECT 'ns' || t::text FROM karvo_ven.nota_saida t
UNION ALL SELECT 'ip' || t::text FROM karvo_ven.item_pedido t
UNION ALL SELECT 'il' || t::text FROM karvo_ven.item_pedido_lote t
UNION ALL SELECT 'le' || t::text FROM karvo_pcp.lote_entrada t
UNION ALL SELECT 'qu' || t::text FROM karvo_pcp.quarteio t) s"

# SQL as the cluster's superuser (the server account) over the socket of
# the last loaded connection values.
superuser_sql() {
    local socket
    socket=$(sed -E 's/^host=([^ ]+) .*/\1/' <<<"$KARVO_SERVER")
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- psql -X -q -At -h "$socket" -d karvo -c "$1"
    else
        psql -X -q -At -h "$socket" -d karvo -c "$1"
    fi
}

checksum_of() {  # DIR
    load_connection "$1.env"
    role_sql "$checksum_sql"
}

# ------------------------------------------------------- one cluster's life
# Start, its output and files, where its files live, reuse, stop, restart
# after a stop, after a killed server and with a pid file of another process.
lifecycle() {  # PLACE DIR ARGS...
    local place=$1 dir=$2; shift 2
    start "$dir" "$@"
    expect_eq "$place: start exits 0" "0" "$?"
    expect_eq "$place: stdout holds exactly the five connection lines" \
        "KARVO_SERVER KARVO_USER KARVO_COMPANY KARVO_PASSWORD_FILE KARVO_SETTINGS " \
        "$(cut -d= -f1 "$dir.env" | tr '\n' ' ')"
    load_connection "$dir.env"

    local run socket_path=$dir/socket/.s.PGSQL.5432
    run=$(runtime_of "$dir")
    if server_reaches "$dir" && (( ${#socket_path} <= 100 )); then
        expect_eq "$place: data and socket live in DIR" "$dir" "$run"
    else
        expect_match "$place: data and socket live in a private folder of the shared parent" \
            "^$KARVO_DB_BASE/run-[0-9a-f]{16}$" "$run"
        expect_eq "$place: the server account reaches that folder" "0" "$(server_reaches "$run"; echo $?)"
    fi
    expect_eq "$place: server is a libpq target on the private socket" \
        "host=$run/socket port=5432 dbname=karvo" "$KARVO_SERVER"
    expect_eq "$place: login user" "karvo_app" "$KARVO_USER"
    expect_eq "$place: main company" "1" "$KARVO_COMPANY"
    local file
    for file in "$KARVO_PASSWORD_FILE" "$KARVO_SETTINGS"; do
        expect_eq "$place: $(basename "$file") stays in DIR, private to the caller" \
            "$dir 600 $(id -un)" "$(dirname "$file") $(stat -c '%a %U' "$file")"
    done
    expect_match "$place: settings name the driver and hold a 29-character role password" \
        $'^\\[Database\\]\nDriver=QPSQL\nRolePassword=[A-Z0-9]{29}$' "$(cat "$KARVO_SETTINGS")"
    expect_eq "$place: the role password works" "karvo_user" "$(role_sql "SELECT current_user")"
    expect_eq "$place: no TCP listening, binary collation" "|C" \
        "$(role_sql "SELECT current_setting('listen_addresses'), datcollate FROM pg_database WHERE datname = current_database()")"

    local sum password
    sum=$(checksum_of "$dir")
    expect_match "$place: checksum of the movement rows" "^[0-9a-f]{32}$" "$sum"
    password=$(cat "$dir/karvo.password")
    cp "$dir.env" "$dir.first.env"
    start "$dir" "$@"
    expect_eq "$place: a second start prints the same values" "" "$(diff "$dir.first.env" "$dir.env")"
    expect_match "$place: a second start reuses the running cluster" "reusing" "$(cat "$dir.log")"

    "$db" stop --dir "$dir" 2>/dev/null
    expect_eq "$place: stop exits 0" "0" "$?"
    expect_eq "$place: stop removes the socket" "gone" \
        "$([[ -e $run/socket/.s.PGSQL.5432 ]] && echo there || echo gone)"
    "$db" stop --dir "$dir" 2>/dev/null
    expect_eq "$place: stop of a stopped cluster exits 0" "0" "$?"

    start "$dir" "$@"
    expect_eq "$place: start after stop keeps the data and the password" "$sum $password" \
        "$(checksum_of "$dir") $(cat "$dir/karvo.password")"

    # A killed server leaves its postmaster.pid behind.
    local pid
    pid=$(head -n 1 "$run/data/postmaster.pid")
    kill -KILL "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
    start "$dir" "$@"
    expect_eq "$place: start after a killed server" "0 $sum" "$? $(checksum_of "$dir")"

    # A pid file whose number now belongs to another program.
    "$db" stop --dir "$dir" 2>/dev/null
    sleep 300 &
    local sleeper=$!
    printf '%s\n%s\n' "$sleeper" "$run/data" > "$run/data/postmaster.pid.new"
    chown --reference="$run/data" "$run/data/postmaster.pid.new"
    mv "$run/data/postmaster.pid.new" "$run/data/postmaster.pid"
    start "$dir" "$@"
    expect_eq "$place: start with a pid file of another process" "0 $sum" "$? $(checksum_of "$dir")"
    kill "$sleeper" 2>/dev/null
    wait "$sleeper" 2>/dev/null
}

lifecycle "open folder" "$open/a" "${generated[@]}" --seed 7
sum_a=$(checksum_of "$open/a")
expect_eq "the open folder is one the server account reaches" "0" "$(server_reaches "$open/a"; echo $?)"

# A build folder under a private home (mode 700): the server account cannot
# reach it, so the cluster's files go elsewhere; the secrets stay in it.
lifecycle "closed folder" "$work/closed/fixture" --fixture
expect_eq "closed folder: the fixture answers there" "karvo_user|3" \
    "$(role_sql "SELECT current_user, count(*) FROM karvo_fis.empresa")"
if [[ $(id -u) -eq 0 ]]; then
    expect_eq "the closed folder is one the server account cannot reach" "1" \
        "$(server_reaches "$work/closed/fixture"; echo $?)"
fi

# A closed folder deleted while its cluster runs (a clone removed after its
# tests): the next start, of another folder, stops that server and removes
# its private folder. The private folder of a folder that still exists,
# and one without an owner file, stay.
start "$work/closed/gone" "${generated[@]}"
gone_run=$(runtime_of "$work/closed/gone")
expect_match "deleted folder: its cluster lived in a private folder" "^$KARVO_DB_BASE/run-" "$gone_run"
kept_run=$(runtime_of "$work/closed/fixture")
mkdir -p "$KARVO_DB_BASE/run-0123456789abcdef/data"
rm -rf -- "$work/closed/gone"
start "$work/closed/fixture" --fixture
expect_eq "deleted folder: the next start exits 0" "0" "$?"
expect_eq "deleted folder: its private folder is removed, its server stopped" "no no" \
    "$([[ -e $gone_run ]] && echo yes || echo no) $(pgrep -f -- "$gone_run/data" >/dev/null && echo yes || echo no)"
expect_eq "deleted folder: the private folders of a live folder and of an unknown one stay" "yes yes" \
    "$([[ -f $kept_run/data/PG_VERSION ]] && echo yes || echo no) $([[ -d $KARVO_DB_BASE/run-0123456789abcdef/data ]] && echo yes || echo no)"
expect_match "deleted folder: the start says what it removed" "removing the cluster files of $work/closed/gone" \
    "$(cat "$work/closed/fixture.log")"

"$db" stop --dir "$open/never-started" 2>/dev/null
expect_eq "stop without a cluster exits 0" "0" "$?"

# ------------------------------------------------------- generated data
load_connection "$open/a.env"
checks=(
    "two days of 30 own carcasses|SELECT count(*) FROM karvo_pec.registro_abate WHERE id_lote_abate IS NOT NULL|60"
    "six pieces, three per side, for every own carcass|SELECT count(*) FROM (SELECT r.id_registro_abate FROM karvo_pec.registro_abate r JOIN karvo_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate WHERE r.id_lote_abate IS NOT NULL GROUP BY 1 HAVING count(*) FILTER (WHERE q.banda = 1) = 3 AND count(*) FILTER (WHERE q.banda = 2) = 3) x|60"
    "received pieces have no lot and come from a reception|SELECT count(*) > 0 AND bool_and(r.id_lote_abate IS NULL) FROM karvo_pcp.quarteio q JOIN karvo_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada JOIN karvo_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate WHERE l.id_item_recepcao_produto IS NOT NULL|t"
    "quarters ship after their slaughter day|SELECT count(*) > 0 AND bool_and(p.data_faturamento > r.data_abate) FROM karvo_pcp.quarteio q JOIN karvo_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate JOIN karvo_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada JOIN karvo_ven.item_pedido_lote i ON i.id_item_pedido_lote = l.id_item_pedido_lote JOIN karvo_ven.item_pedido ip ON ip.sequencial_item_pedido = i.sequencial_item_pedido JOIN karvo_ven.pedido p ON p.sequencial_pedido = ip.sequencial_pedido|t"
    "order item quantities count their loaded pieces|SELECT count(*) FROM karvo_ven.item_pedido ip WHERE ip.quantidade <> (SELECT count(*) FROM karvo_ven.item_pedido_lote i WHERE i.sequencial_item_pedido = ip.sequencial_item_pedido)|0"
    "some order has several invoices|SELECT count(*) > 0 FROM (SELECT 1 FROM karvo_ven.nota_saida WHERE situacao = 'N' GROUP BY sequencial_pedido HAVING count(*) > 1) x|t"
    "shipped weight is below the entry weight|SELECT bool_and(i.peso < l.peso) FROM karvo_pcp.lote_entrada l JOIN karvo_ven.item_pedido_lote i ON i.id_item_pedido_lote = l.id_item_pedido_lote|t"
)
for check in "${checks[@]}"; do
    IFS='|' read -r name sql expected <<< "$check"
    expect_eq "generated: $name" "$expected" "$(role_sql "$sql")"
done

# ------------------------------------------------------- indexes changed
# Indexes changed since the load (an index dropped and the recorded index
# fingerprint no longer that of the index file): the next start builds them
# again on the kept rows; a start with the same indexes leaves them alone.
password_a=$(cat "$open/a/karvo.password")
start "$open/a" "${generated[@]}" --seed 7
expect_eq "a start with the same indexes leaves them alone" "no rebuild" \
    "$(grep -q 'rebuilding them' "$open/a.log" && echo rebuilt || echo 'no rebuild')"
load_connection "$open/a.env"
index_count_sql="SELECT count(*) FROM pg_indexes WHERE schemaname LIKE 'karvo%'"
indexes_a=$(role_sql "$index_count_sql")
superuser_sql "DROP INDEX karvo_pcp.ix_quarteio_registro"
expect_eq "an index is dropped" "$((indexes_a - 1))" "$(role_sql "$index_count_sql")"
echo "an older index file" > "$open/a/index-fingerprint"
start "$open/a" "${generated[@]}" --seed 7
expect_match "changed indexes are rebuilt, not the data" "rebuilding them" "$(cat "$open/a.log")"
expect_eq "rebuilt indexes: same indexes, same rows, same password" "$indexes_a $sum_a $password_a" \
    "$(role_sql "$index_count_sql") $(checksum_of "$open/a") $(cat "$open/a/karvo.password")"
start "$open/a" "${generated[@]}" --seed 7
expect_eq "the rebuilt indexes' fingerprint is recorded" "no rebuild" \
    "$(grep -q 'rebuilding them' "$open/a.log" && echo rebuilt || echo 'no rebuild')"

# ------------------------------------------------------- determinism
start "$open/b" "${generated[@]}" --seed 7
expect_eq "same seed, other cluster: same rows" "$sum_a" "$(checksum_of "$open/b")"
expect_ne "each cluster draws its own role password" \
    "$(grep RolePassword "$open/a/karvo.ini")" "$(grep RolePassword "$open/b/karvo.ini")"
start "$open/c" "${generated[@]}" --seed 8
expect_ne "another seed: other rows" "$sum_a" "$(checksum_of "$open/c")"

# ------------------------------------------------------- bad arguments
for args in "--days 0 --carcasses-per-day 10" "--days x --carcasses-per-day 10" \
            "--days 3" "--seed abc" "--bogus"; do
    # shellcheck disable=SC2086
    "$db" start $args --dir "$work/bad" >/dev/null 2>&1
    expect_ne "start $args is refused" "0" "$?"
done

finish
