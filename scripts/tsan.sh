#!/usr/bin/env bash
# The threaded parts of a run under ThreadSanitizer: the session executor stopped from another
# thread, the writers' send thread (also while a lost connection is connected again), the
# reader's fetch-ahead and the loggers. Needs the servers of
# scripts/servers.sh (env.sh sourced); builds the core and its tests into build-tsan (no desktop).
# Any report of a data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
: "${CORVANTIS_PG_HOST:?tsan: no servers; start scripts/servers.sh and source its env.sh first}"
export CORVANTIS_REQUIRE_SERVERS=1
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_BUILD_UI=OFF \
  -DCORVANTIS_SANITIZE=thread >/dev/null
cmake --build build-tsan -j"$(nproc)" --target unit_tests db_tests
export TSAN_OPTIONS="halt_on_error=1 abort_on_error=0 exitcode=66 second_deadlock_stack=1"
# Debian 12's kernel randomises mmap more than this ThreadSanitizer expects.
run() { setarch "$(uname -m)" -R "$@"; }
run build-tsan/tests/unit_tests --gtest_filter='SendThread.*:Logging.*'
run build-tsan/tests/db_tests --gtest_filter='ConvertSessionExecutorDb.*:TDBWriterDbTest.*:UniDBReaderDb.*:RunFaultsDb.TargetKilled*:RunFaultsDb.TargetLost*:ParallelRunDb.*'
echo "tsan: no data race reported"
