#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL and MariaDB servers the tests and the demo use.
#   scripts/servers.sh start   -> servers on loopback, settings in $CORVANTIS_SERVERS_DIR/env.sh
#   scripts/servers.sh stop    -> stops both (by PID) and removes the folder
# The folder defaults to /tmp/corvantis-servers-$UID; the ports can be changed through
# CORVANTIS_PG_PORT / CORVANTIS_MY_PORT before "start".
# "start" also starts an OpenSSH server for the SSH tunnel tests on 127.0.0.1:$CORVANTIS_SSH_PORT
# (default 52222), see start_sshd, and readies the crontab test account $CORVANTIS_CRON_USER (default
# corvantis_cron), see start_cron_user.
set -euo pipefail

dir=${CORVANTIS_SERVERS_DIR:-/tmp/corvantis-servers-$(id -u)}
pg_port=${CORVANTIS_PG_PORT:-55432}
my_port=${CORVANTIS_MY_PORT:-53306}
user=corvantis
password=corvantis_pw
database=corvantis
ssh_port=${CORVANTIS_SSH_PORT:-52222}
ssh_user=corvantis_ssh
ssh_password=corvantis_ssh_pw
cron_user=${CORVANTIS_CRON_USER:-corvantis_cron}

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

# PostgreSQL refuses to run as root: run it as the postgres system user then.
as_pg_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

start_postgres() {
  local data=$dir/pg
  mkdir -p "$data"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$data"
  local pwfile=$dir/pg.pw
  echo "$password" > "$pwfile"; chmod 0644 "$pwfile"
  as_pg_owner "$pg_bin/initdb" -D "$data" -U "$user" --pwfile="$pwfile" -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/pg-init.log" 2>&1 || { cat "$dir/pg-init.log" >&2; return 1; }
  rm -f "$pwfile"
  cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $pg_port
unix_socket_directories = '$data'
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 128MB
max_connections = 60
CONF
  as_pg_owner "$pg_bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start >/dev/null
  PGPASSWORD=$password "$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U "$user" -d postgres -qAt \
    -c "create database $database" >/dev/null
}

# The test account may do everything but change GLOBAL settings (no SUPER): a logon raising
# max_allowed_packet would otherwise change the server under every test running beside it.
start_mariadb() {
  local data=$dir/my
  mkdir -p "$data"
  local runas; runas=$(id -un)
  mariadb-install-db --no-defaults --datadir="$data" --user="$runas" \
    --auth-root-authentication-method=socket --skip-test-db >"$dir/my-init.log" 2>&1
  mariadbd --no-defaults --datadir="$data" --user="$runas" --port="$my_port" \
    --bind-address=127.0.0.1 --socket="$dir/my.sock" --pid-file="$dir/my.pid" \
    --log-error="$dir/my.log" --local-infile=1 --skip-log-bin \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0 \
    --max-connections=100 --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    mariadb-admin --no-defaults --socket="$dir/my.sock" -u"$runas" ping >/dev/null 2>&1 && break
    sleep 0.5
  done
  # The data folder's owner logs on through the socket: root as root, else the account that ran
  # mariadb-install-db (which gives that account the same socket logon and every privilege).
  mariadb --no-defaults --socket="$dir/my.sock" -u"$runas" <<SQL
create database $database character set utf8mb4;
create user '$user'@'127.0.0.1' identified by '$password';
create user '$user'@'localhost' identified by '$password';
grant all privileges on *.* to '$user'@'127.0.0.1' with grant option;
grant all privileges on *.* to '$user'@'localhost' with grant option;
revoke super on *.* from '$user'@'127.0.0.1';
revoke super on *.* from '$user'@'localhost';
SQL
}

write_env() {
  cat >"$dir/env.sh" <<ENV
export CORVANTIS_PG_HOST=127.0.0.1 CORVANTIS_PG_PORT=$pg_port CORVANTIS_PG_USER=$user
export CORVANTIS_PG_PASSWORD=$password CORVANTIS_PG_DATABASE=$database
export CORVANTIS_MY_HOST=127.0.0.1 CORVANTIS_MY_PORT=$my_port CORVANTIS_MY_USER=$user
export CORVANTIS_MY_PASSWORD=$password CORVANTIS_MY_DATABASE=$database
export CORVANTIS_SERVERS_DIR=$dir
ENV
}

stop_all() {
  if [ -f "$dir/pg/postmaster.pid" ]; then
    as_pg_owner "$pg_bin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/my.pid" ]; then
    local pid; pid=$(cat "$dir/my.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  fi
  rm -rf "$dir"
}

# Runs a command as root: directly as root, else through sudo without a password prompt.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi
}

can_be_root() {
  [ "$(id -u)" -eq 0 ] || { command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; }
}

# OpenSSH server for the SSH tunnel tests: loopback only, its own host key, config, PID and log file in
# $dir/ssh, password logons for one test account, local forwarding to loopback only.
# As root, or as a user with sudo, sshd runs as root for the system user corvantis_ssh (no home, no login
# shell; created when absent, its password set on every start). A user without sudo can run sshd only for
# itself: give that user's own password in CORVANTIS_SSH_LOCAL_PASSWORD (it is taken first when set).
# Otherwise no SSH server starts and env.sh says why in CORVANTIS_SSH_UNAVAILABLE: the SSH tests then
# skip, or fail where missing servers count as failures (CORVANTIS_REQUIRE_SERVERS=1, the test command).
start_sshd() {
  local sdir=$dir/ssh account secret use_pam run_sshd
  if [ "$(id -u)" -ne 0 ] && [ -n "${CORVANTIS_SSH_LOCAL_PASSWORD:-}" ]; then
    account=$(id -un); secret=$CORVANTIS_SSH_LOCAL_PASSWORD; use_pam=yes; run_sshd=
  elif can_be_root; then
    account=$ssh_user; secret=$ssh_password; use_pam=no; run_sshd=as_root
    id -u "$account" >/dev/null 2>&1 ||
      as_root useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$account"
    echo "$account:$secret" | as_root chpasswd
    as_root mkdir -p /run/sshd; as_root chmod 0755 /run/sshd
  else
    local reason="no SSH server: not root, no sudo without a password, CORVANTIS_SSH_LOCAL_PASSWORD unset"
    echo "servers: $reason; the SSH tunnel tests fail where servers are required" >&2
    echo "export CORVANTIS_SSH_UNAVAILABLE='$reason'" >>"$dir/env.sh"
    return 0
  fi
  mkdir -p "$sdir"; chmod 0700 "$sdir"
  ssh-keygen -q -t ed25519 -N '' -C corvantis-test -f "$sdir/host_ed25519_key"
  cat >"$sdir/sshd_config" <<CONF
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $sdir/host_ed25519_key
PidFile $sdir/sshd.pid
AllowUsers $account
UsePAM $use_pam
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
PermitRootLogin no
AuthorizedKeysFile none
AllowTcpForwarding local
PermitOpen 127.0.0.1:* localhost:*
AllowAgentForwarding no
X11Forwarding no
PermitTTY no
PrintMotd no
StrictModes no
LogLevel VERBOSE
CONF
  $run_sshd /usr/sbin/sshd -f "$sdir/sshd_config" -E "$sdir/sshd.log" || { cat "$sdir/sshd.log" >&2; return 1; }
  for _ in $(seq 1 40); do [ -s "$sdir/sshd.pid" ] && break; sleep 0.25; done
  if [ -n "$run_sshd" ]; then echo root >"$sdir/owner"; fi
  cat >>"$dir/env.sh" <<ENV
export CORVANTIS_SSH_HOST=127.0.0.1 CORVANTIS_SSH_PORT=$ssh_port CORVANTIS_SSH_USER=$account
export CORVANTIS_SSH_PASSWORD=$(printf '%q' "$secret")
ENV
}

stop_sshd() {
  [ -f "$dir/ssh/sshd.pid" ] || return 0
  local pid as=
  pid=$(cat "$dir/ssh/sshd.pid")
  # An sshd started through sudo can only be stopped (and asked after) through sudo.
  [ -f "$dir/ssh/owner" ] && [ "$(id -u)" -ne 0 ] && as="sudo -n"
  $as kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 40); do $as kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
}

# The scheduled-task tests write the crontab of a system account of their own (no home, no login
# shell; created when absent), never the crontab of the person running them; "start" and "stop"
# empty it. Writing another user's crontab needs root: as root, or through sudo without a password.
start_cron_user() {
  local reason=
  if ! command -v crontab >/dev/null 2>&1; then
    reason="no crontab command: install the cron package (scripts/install-deps.sh)"
  elif ! can_be_root; then
    reason="no crontab test account: not root, no sudo without a password"
  fi
  if [ -n "$reason" ]; then
    echo "servers: $reason; the scheduled-task tests fail where servers are required" >&2
    echo "export CORVANTIS_CRON_UNAVAILABLE='$reason'" >>"$dir/env.sh"
    return 0
  fi
  id -u "$cron_user" >/dev/null 2>&1 ||
    as_root useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$cron_user"
  as_root crontab -u "$cron_user" -r >/dev/null 2>&1 || true
  echo "export CORVANTIS_CRON_USER=$cron_user" >>"$dir/env.sh"
}

stop_cron_user() {
  if id -u "$cron_user" >/dev/null 2>&1 && can_be_root; then
    as_root crontab -u "$cron_user" -r >/dev/null 2>&1 || true
  fi
}

case "${1:-}" in
  start)
    stop_sshd
    stop_all
    mkdir -p "$dir"; chmod 0755 "$dir"
    start_postgres
    start_mariadb
    write_env
    echo "servers: PostgreSQL on 127.0.0.1:$pg_port, MariaDB on 127.0.0.1:$my_port (settings: $dir/env.sh)"
    start_sshd
    if [ -f "$dir/ssh/sshd.pid" ]; then echo "servers: OpenSSH on 127.0.0.1:$ssh_port"; fi
    start_cron_user
    ;;
  stop) stop_sshd; stop_cron_user; stop_all; echo "servers: stopped" ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
