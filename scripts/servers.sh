#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL and MariaDB servers the tests and the demo use.
#   scripts/servers.sh start   -> servers on loopback, settings in $CORVANTIS_SERVERS_DIR/env.sh
#   scripts/servers.sh stop    -> stops both (by PID) and removes the folder
# The folder defaults to /tmp/corvantis-servers-$UID; the ports can be changed through
# CORVANTIS_PG_PORT / CORVANTIS_MY_PORT before "start".
# "start" also starts an OpenSSH server for the SSH tunnel tests on 127.0.0.1:$CORVANTIS_SSH_PORT
# (default 52222), see start_sshd.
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
    mariadb-admin --no-defaults --socket="$dir/my.sock" -uroot ping >/dev/null 2>&1 && break
    sleep 0.5
  done
  mariadb --no-defaults --socket="$dir/my.sock" -uroot <<SQL
create database $database character set utf8mb4;
create user '$user'@'127.0.0.1' identified by '$password';
create user '$user'@'localhost' identified by '$password';
grant all privileges on *.* to '$user'@'127.0.0.1' with grant option;
grant all privileges on *.* to '$user'@'localhost' with grant option;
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

# OpenSSH server for the SSH tunnel tests: loopback only, its own host key, config, PID and log file in
# $dir/ssh, password logons for one test account, local forwarding to loopback only.
# As root the account is the system user corvantis_ssh (no home, no login shell; created when absent,
# its password set on every start). Any other user can run sshd only for itself: give that user's own
# password in CORVANTIS_SSH_LOCAL_PASSWORD, otherwise no SSH server starts and env.sh says why in
# CORVANTIS_SSH_SKIP, so the SSH tests skip even where missing servers count as failures.
start_sshd() {
  local sdir=$dir/ssh account secret use_pam
  if [ "$(id -u)" -eq 0 ]; then
    account=$ssh_user; secret=$ssh_password; use_pam=no
    id -u "$account" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$account"
    echo "$account:$secret" | chpasswd
    mkdir -p /run/sshd; chmod 0755 /run/sshd
  elif [ -n "${CORVANTIS_SSH_LOCAL_PASSWORD:-}" ]; then
    account=$(id -un); secret=$CORVANTIS_SSH_LOCAL_PASSWORD; use_pam=yes
  else
    local reason="no SSH server: not root and CORVANTIS_SSH_LOCAL_PASSWORD unset"
    echo "servers: $reason; SSH tunnel tests skip" >&2
    echo "export CORVANTIS_SSH_SKIP='$reason'" >>"$dir/env.sh"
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
  /usr/sbin/sshd -f "$sdir/sshd_config" -E "$sdir/sshd.log" || { cat "$sdir/sshd.log" >&2; return 1; }
  for _ in $(seq 1 40); do [ -s "$sdir/sshd.pid" ] && break; sleep 0.25; done
  cat >>"$dir/env.sh" <<ENV
export CORVANTIS_SSH_HOST=127.0.0.1 CORVANTIS_SSH_PORT=$ssh_port CORVANTIS_SSH_USER=$account
export CORVANTIS_SSH_PASSWORD=$(printf '%q' "$secret")
ENV
}

stop_sshd() {
  [ -f "$dir/ssh/sshd.pid" ] || return 0
  local pid; pid=$(cat "$dir/ssh/sshd.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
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
    ;;
  stop) stop_sshd; stop_all; echo "servers: stopped" ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
