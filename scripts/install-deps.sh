#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the demo need.
# Idempotent: packages already present are skipped by apt-get.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libpq-dev libmariadb-dev libpcre2-dev nettle-dev libssh-dev
  qt6-base-dev libqscintilla2-qt6-dev libgl-dev
  googletest libgtest-dev libgmock-dev
  postgresql postgresql-contrib mariadb-server mariadb-client
  openssh-server sshpass cron xdg-utils
  # The desktop program's widget tests, screenshots (offscreen platform, fonts) and the check that
  # it opens its logon dialog on a real X display (Xvfb, xwininfo).
  qt6-qpa-plugins fonts-dejavu-core xvfb xauth x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && { echo "install-deps: all packages present"; exit 0; }

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Debian starts packaged servers after install; the tests run their own throwaway ones.
for svc in postgresql mariadb ssh; do
  "${sudo_cmd[@]}" service "$svc" stop >/dev/null 2>&1 || true
done
echo "install-deps: installed ${missing[*]}"
