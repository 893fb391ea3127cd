#!/bin/sh
# Copy speed of the MySQL write strategies against the psql | mariadb pipe.
# Usage: bench/writer_bench.sh [build folder] [rows] [repeats] [modes, e.g. pipe,loader]
# Needs the test servers: source the env.sh of scripts/servers.sh first.
set -eu
build=${1:-build}
rows=${2:-100000}
repeats=${3:-2}
cmake --build "$build" --target writer_bench >/dev/null
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$build/bench/writer_bench" "$rows" "$repeats" ${4:+"$4"}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
