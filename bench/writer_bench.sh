#!/bin/sh
# Copy speed of the corvantis executable's MySQL write strategies, streams and items at once against
# the psql | mariadb pipe.
# Usage: bench/writer_bench.sh [build folder] [rows] [repeats]
#        [modes, e.g. pipe,default,streams2 or tables1,tables2; default: pipe,default,values_array,loader,streams2]
# Needs the test servers: source the env.sh of scripts/servers.sh first. BENCH_READ_BUFFER sets the
# rows per fetch of the copies (the program's default otherwise).
set -eu
build=${1:-build}
rows=${2:-100000}
repeats=${3:-2}
cmake --build "$build" --target writer_bench corvantis >/dev/null
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
CORVANTIS_EXE=$build/corvantis "$build/bench/writer_bench" "$rows" "$repeats" ${4:+"$4"}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
