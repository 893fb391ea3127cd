#!/usr/bin/env bash
# Demo: packages, build, throwaway servers, then a headless run of the program with its run log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
scripts/build.sh

export CORVANTIS_SERVERS_DIR=${CORVANTIS_SERVERS_DIR:-/tmp/corvantis-demo-servers-$$}
export CORVANTIS_PG_PORT=${CORVANTIS_DEMO_PG_PORT:-55452} CORVANTIS_MY_PORT=${CORVANTIS_DEMO_MY_PORT:-53326}
work=$(mktemp -d /tmp/corvantis-demo-XXXXXX)
trap 'scripts/servers.sh stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
scripts/servers.sh start
# shellcheck disable=SC1091
. "$CORVANTIS_SERVERS_DIR/env.sh"
export XDG_CONFIG_HOME=$work/config XDG_DOCUMENTS_DIR=$work/documents

log=$work/run.log
status=0
"$root/build/corvantis" logfile="$log" || status=$?
echo "--- run log ($log) ---"
cat "$log"
echo "--- exit code: $status ---"
exit "$status"
