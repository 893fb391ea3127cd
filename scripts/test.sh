#!/usr/bin/env bash
# The whole test run on a fresh Debian 12 machine: packages, build, throwaway servers, every test.
# A database test that finds no servers fails here instead of skipping.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
scripts/build.sh

# Ports of their own, so a developer's servers on the default ports keep running.
export CORVANTIS_SERVERS_DIR=${CORVANTIS_SERVERS_DIR:-/tmp/corvantis-test-servers-$$}
export CORVANTIS_PG_PORT=${CORVANTIS_TEST_PG_PORT:-55442} CORVANTIS_MY_PORT=${CORVANTIS_TEST_MY_PORT:-53316}
trap '"$root/scripts/servers.sh" stop >/dev/null 2>&1 || true; rm -rf "$home"' EXIT
home=$(mktemp -d /tmp/corvantis-test-home-XXXXXX)
scripts/servers.sh start
# shellcheck disable=SC1091
. "$CORVANTIS_SERVERS_DIR/env.sh"
export CORVANTIS_REQUIRE_SERVERS=1 QT_QPA_PLATFORM=offscreen
# Tests never touch the real user's settings or documents.
export XDG_CONFIG_HOME=$home/config XDG_DOCUMENTS_DIR=$home/documents

cd "$root/build"
ctest -j"$(nproc)" --output-on-failure --timeout 900
# The threaded parts once more, under ThreadSanitizer.
"$root/scripts/tsan.sh"
