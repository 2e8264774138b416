#!/usr/bin/env bash
# scripts/db: what start prints and writes, reuse, stop, restart after a
# stop and after a killed server, and the deterministic generator.
# Usage: db_script.sh WORK_DIR (clusters go to WORK_DIR/a, b, c).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

db=${KARVO_SOURCE_DIR:?KARVO_SOURCE_DIR is not set}/scripts/db
work=${1:?usage: db_script.sh WORK_DIR}

# Start from nothing: stop what an earlier run left and remove its folders.
for old in "$work"/*/ "$work"/closed/*/; do
    [[ -d $old ]] && "$db" stop --dir "${old%/}" >/dev/null 2>&1
done
rm -rf -- "$work"
mkdir -p "$work"

clusters=()
stop_all() {
    local d
    for d in "${clusters[@]}"; do "$db" stop --dir "$d" >/dev/null 2>&1; done
    # The closed folder's cluster lives under /var/tmp: remove it too.
    if [[ -f $work/closed/fixture/runtime ]]; then
        rm -rf -- "$(cat "$work/closed/fixture/runtime")"
    fi
}
trap stop_all EXIT

# start NAME ARGS... : starts the cluster WORK_DIR/NAME, keeps its stdout in
# WORK_DIR/NAME.env and its stderr in WORK_DIR/NAME.log.
start() {
    local name=$1; shift
    clusters+=("$work/$name")
    "$db" start "$@" --dir "$work/$name" > "$work/$name.env" 2> "$work/$name.log"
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

checksum_of() {  # NAME
    load_connection "$work/$1.env"
    role_sql "$checksum_sql"
}

# ------------------------------------------------------- start and its output
start a "${generated[@]}" --seed 7
expect_eq "start exits 0" "0" "$?"
expect_eq "stdout holds exactly the five connection lines" \
    "KARVO_SERVER KARVO_USER KARVO_COMPANY KARVO_PASSWORD_FILE KARVO_SETTINGS " \
    "$(cut -d= -f1 "$work/a.env" | tr '\n' ' ')"
load_connection "$work/a.env"
expect_match "server is a libpq target on the private socket" \
    "^host=$work/a/[^ ]+ port=[0-9]+ dbname=karvo$" "$KARVO_SERVER"
expect_eq "login user" "karvo_app" "$KARVO_USER"
expect_eq "main company" "1" "$KARVO_COMPANY"
for file in "$KARVO_PASSWORD_FILE" "$KARVO_SETTINGS"; do
    expect_eq "$(basename "$file") is private to the caller" "600 $(id -un)" \
        "$(stat -c '%a %U' "$file")"
done
expect_match "settings name the driver and hold a 29-character role password" \
    $'^\\[Database\\]\nDriver=QPSQL\nRolePassword=[A-Z0-9]{29}$' "$(cat "$KARVO_SETTINGS")"
expect_eq "the role password works" "karvo_user" "$(role_sql "SELECT current_user")"
expect_eq "no TCP listening, binary collation" "|C" \
    "$(role_sql "SELECT current_setting('listen_addresses'), datcollate FROM pg_database WHERE datname = current_database()")"

# ------------------------------------------------------- generated data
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
sum_a=$(checksum_of a)
expect_match "checksum of the generated rows" "^[0-9a-f]{32}$" "$sum_a"

# ------------------------------------------------------- reuse, stop, restart
password_a=$(cat "$work/a/karvo.password")
cp "$work/a.env" "$work/a.first.env"
start a "${generated[@]}" --seed 7
expect_eq "a second start prints the same values" "" "$(diff "$work/a.first.env" "$work/a.env")"
expect_match "a second start reuses the running cluster" "reusing" "$(cat "$work/a.log")"
expect_eq "a second start with the same indexes leaves them alone" "no rebuild" \
    "$(grep -q 'rebuilding them' "$work/a.log" && echo rebuilt || echo 'no rebuild')"

# Indexes changed since the load (an index dropped and the recorded index
# fingerprint no longer that of the index file): the next start builds them
# again on the kept rows.
index_count_sql="SELECT count(*) FROM pg_indexes WHERE schemaname LIKE 'karvo%'"
indexes_a=$(role_sql "$index_count_sql")
superuser_sql "DROP INDEX karvo_pcp.ix_quarteio_registro"
expect_eq "an index is dropped" "$((indexes_a - 1))" "$(role_sql "$index_count_sql")"
echo "an older index file" > "$work/a/index-fingerprint"
start a "${generated[@]}" --seed 7
expect_match "changed indexes are rebuilt, not the data" "rebuilding them" "$(cat "$work/a.log")"
expect_eq "rebuilt indexes: same indexes, same rows, same password" "$indexes_a $sum_a $password_a" \
    "$(role_sql "$index_count_sql") $(checksum_of a) $(cat "$work/a/karvo.password")"
start a "${generated[@]}" --seed 7
expect_eq "the rebuilt indexes' fingerprint is recorded" "no rebuild" \
    "$(grep -q 'rebuilding them' "$work/a.log" && echo rebuilt || echo 'no rebuild')"

"$db" stop --dir "$work/a" 2>/dev/null
expect_eq "stop exits 0" "0" "$?"
expect_eq "stop removes the socket" "gone" \
    "$([[ -e $work/a/socket/.s.PGSQL.5432 ]] && echo there || echo gone)"
"$db" stop --dir "$work/a" 2>/dev/null
expect_eq "stop of a stopped cluster exits 0" "0" "$?"
"$db" stop --dir "$work/never-started" 2>/dev/null
expect_eq "stop without a cluster exits 0" "0" "$?"

start a "${generated[@]}" --seed 7
expect_eq "start after stop keeps the data and the password" "$sum_a $password_a" \
    "$(checksum_of a) $(cat "$work/a/karvo.password")"

# A killed server leaves its postmaster.pid behind.
pid=$(head -n 1 "$work/a/data/postmaster.pid")
kill -KILL "$pid"
while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
start a "${generated[@]}" --seed 7
expect_eq "start after a killed server" "0 $sum_a" "$? $(checksum_of a)"

# A pid file whose number now belongs to another program.
"$db" stop --dir "$work/a" 2>/dev/null
sleep 300 &
sleeper=$!
printf '%s\n%s\n' "$sleeper" "$work/a/data" > "$work/a/data/postmaster.pid.new"
chown --reference="$work/a/data" "$work/a/data/postmaster.pid.new"
mv "$work/a/data/postmaster.pid.new" "$work/a/data/postmaster.pid"
start a "${generated[@]}" --seed 7
expect_eq "start with a pid file of another process" "0 $sum_a" "$? $(checksum_of a)"
kill "$sleeper" 2>/dev/null

# ------------------------------------------------------- a folder closed to others
# A build folder under a private home (mode 700): the server account cannot
# reach it, so the cluster's files go elsewhere; the secrets stay in it.
mkdir -p "$work/closed"
chmod 700 "$work/closed"
start closed/fixture --fixture
expect_eq "start in a folder closed to others" "0" "$?"
load_connection "$work/closed/fixture.env"
expect_eq "the fixture answers there" "karvo_user|3" \
    "$(role_sql "SELECT current_user, count(*) FROM karvo_fis.empresa")"
expect_eq "its secrets stay in the closed folder" "$work/closed/fixture/karvo.ini" "$KARVO_SETTINGS"

# ------------------------------------------------------- determinism
start b "${generated[@]}" --seed 7
expect_eq "same seed, other cluster: same rows" "$sum_a" "$(checksum_of b)"
expect_ne "each cluster draws its own role password" \
    "$(grep RolePassword "$work/a/karvo.ini")" "$(grep RolePassword "$work/b/karvo.ini")"
start c "${generated[@]}" --seed 8
expect_ne "another seed: other rows" "$sum_a" "$(checksum_of c)"

# ------------------------------------------------------- bad arguments
for args in "--days 0 --carcasses-per-day 10" "--days x --carcasses-per-day 10" \
            "--days 3" "--seed abc" "--bogus"; do
    # shellcheck disable=SC2086
    "$db" start $args --dir "$work/bad" >/dev/null 2>&1
    expect_ne "start $args is refused" "0" "$?"
done

finish
