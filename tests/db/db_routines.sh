#!/usr/bin/env bash
# Server routines and roles of the host database, on the fixture cluster of
# the CTest fixture "database" (connection values in KARVO_TEST_ENV).
set -uo pipefail
# shellcheck source=tests/db/lib.sh
source "$(dirname "$0")/lib.sh"
load_connection "${KARVO_TEST_ENV:?KARVO_TEST_ENV is not set}"

# ------------------------------------------------------- application role
expect_eq "login user reads no data before enabling the role" \
    "ERROR:  42501" "$(app_sql "SELECT count(*) FROM karvo_fis.empresa")"
expect_eq "login user cannot switch to the role without the password" \
    "ERROR:  42501" "$(app_sql "SET ROLE karvo_user")"
expect_eq "login user cannot read the password hash" \
    "ERROR:  42501" "$(app_sql "SELECT count(*) FROM karvo.senha_papel")"

while IFS='|' read -r name password; do
    expect_eq "wrong role password fails with 28P01: $name" "ERROR:  28P01" \
        "$(app_sql "SELECT karvo.enable_role($password)")"
done <<EOF2
other text|'WRONGPASSWORD0000000000000000'
right one in small letters|lower('$role_password')
right one with a blank|'$role_password '
empty|''
null|NULL
EOF2

message=$(printf '%s\n' "SELECT karvo.enable_role('X')" | PGPASSWORD=$app_password \
    psql "$KARVO_SERVER user=$KARVO_USER" -X -q -At 2>&1)
expect_match "wrong role password gives the Portuguese message" "Senha inválida" "$message"

expect_eq "right password switches the session to the role" \
    "karvo_user|karvo_app|3" \
    "$(role_sql "SELECT current_user, session_user, count(*) FROM karvo_fis.empresa")"
expect_eq "role keeps the password hash out of reach" \
    "ERROR:  42501" "$(role_sql "SELECT count(*) FROM karvo.senha_papel")"
role_sql "SELECT 1" >/dev/null
expect_eq "enabling the role leaves the login no membership for later sessions" \
    "ERROR:  42501" "$(app_sql "SET ROLE karvo_user")"
expect_eq "a wrong password after a right one still fails" \
    "ERROR:  28P01" "$(role_sql "SELECT karvo.enable_role('X')")"

# ------------------------------------------------------- national language
expect_eq "set_nls_parameters sets the date style and marks the session" \
    "ISO, DMY|on|2026-03-02" \
    "$(role_sql "SELECT karvo.set_nls_parameters() \\g /dev/null" \
                "SELECT current_setting('datestyle'), current_setting('karvo.nls'), '02/03/2026'::date")"
expect_eq "without set_nls_parameters the session is unmarked" \
    "" "$(role_sql "SELECT current_setting('karvo.nls', true)")"

# ------------------------------------------------------- current company
expect_eq "company is null while never set" \
    "t" "$(role_sql "SELECT karvo.pkg_karvo_get_empresa() IS NULL")"
while IFS='|' read -r name value expected; do
    expect_eq "company set and read back: $name" "$expected" \
        "$(role_sql "SELECT karvo.pkg_karvo_set_empresa($value) \\g /dev/null" \
                    "SELECT karvo.pkg_karvo_get_empresa()")"
done <<EOF2
main company|1|1
zero|0|0
fraction zero|12.0|12.0
null clears it|NULL|
EOF2
expect_eq "the last company set wins" "7" \
    "$(role_sql "SELECT karvo.pkg_karvo_set_empresa(2) \\g /dev/null" \
                "SELECT karvo.pkg_karvo_set_empresa(7) \\g /dev/null" \
                "SELECT karvo.pkg_karvo_get_empresa()")"
expect_eq "company is per session: a new session starts without one" \
    "t" "$(role_sql "SELECT karvo.pkg_karvo_set_empresa(2) \\g /dev/null" >/dev/null;
           role_sql "SELECT karvo.pkg_karvo_get_empresa() IS NULL")"
expect_eq "logo of the current company is the bitmap" \
    "BM|3510" \
    "$(role_sql "SELECT karvo.pkg_karvo_set_empresa(1) \\g /dev/null" \
                "SELECT convert_from(substr(logotipo, 1, 2), 'UTF8'), length(logotipo) FROM karvo_fis.empresa WHERE codigo_empresa = karvo.pkg_karvo_get_empresa()")"

# ------------------------------------------------------- company permission
while IFS='|' read -r company expected; do
    expect_eq "permissao_empresa($company)" "$expected" \
        "$(role_sql "SELECT karvo.permissao_empresa($company)")"
done <<EOF2
1|1
2|1
3|0
99|0
NULL|0
EOF2

# ------------------------------------------------------- invoices of an order
while IFS='|' read -r order expected; do
    expect_eq "notas_pedido($order)" "$expected" \
        "$(role_sql "SELECT coalesce(karvo_ven.notas_pedido($order), '<null>')")"
done <<EOF2
1|3001, 3002
2|3003
6|4001
4|<null>
999|<null>
EOF2

# ------------------------------------------------------- conforming destinations
long=$(role_sql "SELECT descricao FROM karvo_pec.destino_abate WHERE id_destino_abate = 6")
while IFS='|' read -r carcass side piece expected; do
    expect_eq "concatena_destino($carcass, $side, $piece)" "$expected" \
        "$(role_sql "SELECT coalesce(karvo_pec.pkg_destino_abate_concatena_destino($carcass, $side, $piece), '<null>')")"
done <<EOF2
1001|'A'|10011|UE, CHN
1001|'AB'|NULL|UE, CHN
1002|'A'|10021|UE, CHN
1002|'B'|10024|CHN, LG
1002|'AB'|NULL|CHN
1003|'A'|NULL|UE, LG, $long
1003|'AB'|NULL|UE, $long
1004|'A'|NULL|CHN
1004|'B'|NULL|<null>
1004|'AB'|NULL|<null>
1005|'A'|NULL|<null>
1101|'AB'|11011|LG, MERCADO INTERNO
1101|'AB'|11014|MERCADO INTERNO
1001|'X'|NULL|<null>
1001|NULL|NULL|<null>
EOF2
expect_eq "a destination text passes 100 characters" "t" \
    "$(role_sql "SELECT length(karvo_pec.pkg_destino_abate_concatena_destino(1003, 'A', NULL)) > 100")"

# ------------------------------------------------------- collation
expect_eq "text sorts by byte value" "B|_|a|b|Á" \
    "$(role_sql "SELECT string_agg(x, '|' ORDER BY x) FROM (VALUES ('b'), ('Á'), ('a'), ('_'), ('B')) v(x)")"
expect_eq "upper case of accented letters" "AÇOUGUE" "$(role_sql "SELECT upper('açougue')")"

finish
