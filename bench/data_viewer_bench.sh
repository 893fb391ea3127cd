#!/bin/sh
# The data viewer over a 1,000,000-row table on PostgreSQL and MySQL: time until the first rows and
# the count are shown, and resident memory while the grid scrolls ten screens.
# Usage: bench/data_viewer_bench.sh [build folder]. Needs the test servers: source the env.sh of
# scripts/servers.sh first.
set -eu
build=${1:-build}
cmake --build "$build" --target data_viewer_bench >/dev/null
"$build/bench/data_viewer_bench"
