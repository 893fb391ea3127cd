#!/bin/sh
# The program started without arguments on a real X display (Xvfb) opens its main window and the
# logon dialog over it. Usage: gui_start_xvfb.sh <corvantis executable> <scratch folder>
set -eu
exe=$1
home=$2
for tool in xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
rm -rf "$home"
mkdir -p "$home"
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  env -u QT_QPA_PLATFORM HOME="$2" XDG_CONFIG_HOME="$2/.config" XDG_RUNTIME_DIR="$2" "$1" >"$2/out.log" 2>&1 &
  pid=$!
  shown=1
  for _ in $(seq 1 150); do
    if xwininfo -root -tree | grep -q "\"Corvantis Logon\""; then shown=0; break; fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.2
  done
  xwininfo -root -tree | grep -E "\"Corvantis( Logon)?\"" || true
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  [ $shown -eq 0 ] || { echo "no window \"Corvantis Logon\" appeared; program output:" >&2; cat "$2/out.log" >&2; }
  exit $shown' sh "$exe" "$home"
