#!/bin/sh
# cmake --install puts the program, its help pages, icon and menu entry where a desktop finds them.
# Usage: install_layout.sh <cmake> <build folder> <scratch prefix>
set -eu
cmake=$1
build=$2
prefix=$3
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for file in bin/corvantis share/corvantis/help/index.html share/corvantis/help/logon/postgresql_logon.html \
            share/corvantis/help/logon/mysql_logon.html share/applications/corvantis.desktop \
            share/icons/hicolor/256x256/apps/corvantis.png share/icons/hicolor/scalable/apps/corvantis.svg; do
  [ -f "$prefix/$file" ] || { echo "install_layout: $file is missing below $prefix" >&2; exit 1; }
done
[ -x "$prefix/bin/corvantis" ] || { echo "install_layout: bin/corvantis is not executable" >&2; exit 1; }
grep -qx "Exec=corvantis" "$prefix/share/applications/corvantis.desktop"
