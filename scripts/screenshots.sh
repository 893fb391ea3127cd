#!/usr/bin/env bash
# Renders every window and state of the desktop program into PNG files named after the form's class
# and the state (TMainForm-logged-on.png, TMysqlLogonForm-ssh-page.png, ...), on the offscreen
# platform, against throwaway test servers that are stopped again at the end.
#   scripts/screenshots.sh [FOLDER]      (default build/screenshots)
# The servers get ports of their own (CORVANTIS_SHOTS_PG_PORT, _MY_PORT, _SSH_PORT to change them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-build/screenshots}")

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=${CORVANTIS_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build build --target ui_screenshots corvantis_help

export CORVANTIS_SERVERS_DIR=${CORVANTIS_SHOTS_SERVERS_DIR:-/tmp/corvantis-shots-servers-$$}
export CORVANTIS_PG_PORT=${CORVANTIS_SHOTS_PG_PORT:-55462} CORVANTIS_MY_PORT=${CORVANTIS_SHOTS_MY_PORT:-53336}
export CORVANTIS_SSH_PORT=${CORVANTIS_SHOTS_SSH_PORT:-52242}
trap '"$root/scripts/servers.sh" stop >/dev/null 2>&1 || true' EXIT
scripts/servers.sh start
# shellcheck disable=SC1091
. "$CORVANTIS_SERVERS_DIR/env.sh"
export QT_QPA_PLATFORM=offscreen

rm -rf "$out"
mkdir -p "$out"
build/tests/ui_screenshots "$out"
echo "screenshots: $(find "$out" -name '*.png' | wc -l) pictures in $out"
