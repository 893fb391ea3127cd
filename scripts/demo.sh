#!/usr/bin/env bash
# Demo: packages, build, throwaway servers, the Chinook sample database in PostgreSQL, then the four
# kinds of conversion run headless from the session files in demo/, each printing its run log's end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
scripts/build.sh

export CORVANTIS_SERVERS_DIR=${CORVANTIS_SERVERS_DIR:-/tmp/corvantis-demo-servers-$$}
export CORVANTIS_PG_PORT=${CORVANTIS_DEMO_PG_PORT:-55452} CORVANTIS_MY_PORT=${CORVANTIS_DEMO_MY_PORT:-53326}
export CORVANTIS_SSH_PORT=${CORVANTIS_DEMO_SSH_PORT:-52232}
work=$(mktemp -d /tmp/corvantis-demo-XXXXXX)
trap '"$root/scripts/servers.sh" stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
scripts/servers.sh start
# shellcheck disable=SC1091
. "$CORVANTIS_SERVERS_DIR/env.sh"
export XDG_CONFIG_HOME=$work/config XDG_DOCUMENTS_DIR=$work/documents

chinook=$root/data/chinook
[ -f "$chinook/Chinook_PostgreSql.sql" ] || { echo "demo: sample database not found in $chinook" >&2; exit 1; }
export PGPASSWORD=$CORVANTIS_PG_PASSWORD
psql_run() { psql -q -v ON_ERROR_STOP=1 -h "$CORVANTIS_PG_HOST" -p "$CORVANTIS_PG_PORT" -U "$CORVANTIS_PG_USER" "$@"; }
psql_run -d postgres -f "$chinook/Chinook_PostgreSql.sql" >/dev/null 2>&1
psql_run -d chinook -f demo/source_archive.sql >/dev/null
mariadb --no-defaults -h "$CORVANTIS_MY_HOST" -P "$CORVANTIS_MY_PORT" -u "$CORVANTIS_MY_USER" \
  -p"$CORVANTIS_MY_PASSWORD" < demo/target_tables.sql

logon=(postgres_server="$CORVANTIS_PG_HOST" postgres_port="$CORVANTIS_PG_PORT" postgres_username="$CORVANTIS_PG_USER"
       postgres_password="$CORVANTIS_PG_PASSWORD" postgres_database=chinook
       mysql_server="$CORVANTIS_MY_HOST" mysql_port="$CORVANTIS_MY_PORT" mysql_username="$CORVANTIS_MY_USER"
       mysql_password="$CORVANTIS_MY_PASSWORD" mysql_database=chinook_demo)

status=0
for session in all_tables.ula track_copy.uld customer_sales.ulq invoice_archive.uls; do
  log=$work/${session%.*}.log
  echo
  echo "=== $session ==="
  code=0
  "$root/build/corvantis" session="$root/demo/$session" logfile="$log" "${logon[@]}" || code=$?
  echo "--- end of run log ($log), exit code $code ---"
  tail -n 12 "$log" | cut -c1-160
  [ "$code" -eq 0 ] || status=$code
done

echo
echo "=== rows in MariaDB (chinook_demo) ==="
my_sql() { mariadb --no-defaults -h "$CORVANTIS_MY_HOST" -P "$CORVANTIS_MY_PORT" -u "$CORVANTIS_MY_USER" \
  -p"$CORVANTIS_MY_PASSWORD" -N -e "$1" 2>/dev/null; }
for table in $(my_sql "select table_name from information_schema.tables where table_schema = 'chinook_demo' order by 1"); do
  printf '  %-16s %s\n' "$table" "$(my_sql "select count(*) from chinook_demo.\`$table\`")"
done
exit "$status"
