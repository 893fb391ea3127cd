#!/bin/sh
# Cost of verification after load: the mixed-type table of writer_bench (1,000,000 rows by default)
# copied by the corvantis executable headless into MariaDB with Replace, with and without verify=1,
# taking turns. Prints each run's wall time and verification line, then the medians and the cost.
# Usage: bench/verify_bench.sh [build folder] [rows] [repeats]
# Needs the test servers: source the env.sh of scripts/servers.sh first. BENCH_WRITE_MODE=loader
# copies through the bulk loader ([DBImport] MysqlWriteMode) instead of the default strategy.
set -eu
build=${1:-build}
rows=${2:-1000000}
repeats=${3:-3}
cmake --build "$build" --target writer_bench corvantis >/dev/null
work=$(mktemp -d /tmp/corvantis-verify-bench-XXXXXX)
# writer_bench with no copies only builds the source table (kept when it has that many rows) and the
# empty destination table bench_writers.dst.
"$build/bench/writer_bench" "$rows" 0 >/dev/null
printf '[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=bench_writers\r\nSourceTable=src\r\nDestSchema=bench_writers\r\nDestTable=dst\r\nLoadType=1\r\nErrorsToAllow=0\r\n' >"$work/bench.uld"
mkdir -p "$work/config/Corvantis"
if [ -n "${BENCH_WRITE_MODE:-}" ]; then
    printf '[DBImport]\nMysqlWriteMode=%s\n' "$BENCH_WRITE_MODE" >"$work/config/Corvantis/config.ini"
fi

now() { date +%s.%N; }

# One headless copy; prints its seconds and keeps them in $work/<mode>.times.
copy() {
    mode=$1
    shift
    rm -f "$work/run.log"
    start=$(now)
    status=0
    XDG_CONFIG_HOME="$work/config" "$build/corvantis" session="$work/bench.uld" logfile="$work/run.log" \
        postgres_server="$CORVANTIS_PG_HOST" postgres_port="$CORVANTIS_PG_PORT" \
        postgres_username="$CORVANTIS_PG_USER" postgres_database="$CORVANTIS_PG_DATABASE" \
        mysql_server="$CORVANTIS_MY_HOST" mysql_port="$CORVANTIS_MY_PORT" mysql_username="$CORVANTIS_MY_USER" \
        mysql_database=bench_writers "$@" 2>/dev/null || status=$?
    seconds=$(echo "$(now) $start" | awk '{printf "%.2f", $1 - $2}')
    echo "$seconds" >>"$work/$mode.times"
    line=$(grep -o 'Verif.*' "$work/run.log" | tr -d '\r' || true)
    printf '%-12s %8s s  exit %d  %s\n' "$mode" "$seconds" "$status" "${line:-}"
}

median() { sort -n "$work/$1.times" | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

export CORVANTIS_POSTGRES_PASSWORD="$CORVANTIS_PG_PASSWORD" CORVANTIS_MYSQL_PASSWORD="$CORVANTIS_MY_PASSWORD"
echo "rows: $rows, repeats: $repeats, strategy: ${BENCH_WRITE_MODE:-default}, run logs in $work"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (other work on the machine counts in every figure)"
i=0
while [ "$i" -lt "$repeats" ]; do
    copy plain verify=0
    copy verified verify=1
    i=$((i + 1))
done
plain=$(median plain)
verified=$(median verified)
echo "median: copy $plain s, copy with verification $verified s" \
     "(verification cost: $(echo "$plain $verified" | awk '{printf "%+.0f %%", ($2 / $1 - 1) * 100}'))"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
