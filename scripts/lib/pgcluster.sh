# A PostgreSQL cluster of our own in a folder, reached only through a unix socket in that folder
# (no TCP port, so several clusters on one machine never meet). Sourced by the scripts:
#
#   source scripts/lib/pgcluster.sh
#   ic_pg_start /tmp/pg        # initdb when the folder holds no cluster, then start it
#   echo "$IC_PG_URL"          # postgresql:///ic?host=/tmp/pg/socket  (superuser postgres)
#   ic_pg_stop /tmp/pg
#
# When run as root, the cluster runs as the unprivileged user `postgres` (the server refuses to
# run as root). pg_cron is preloaded when installed, so the job queue runs inside the server.

IC_PG_BIN="${IC_PG_BIN:-/usr/lib/postgresql/15/bin}"
IC_PG_DATABASE="${IC_PG_DATABASE:-ic}"

# Runs a command as the cluster's owner.
ic_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

ic_pg_start() {
  local dir="$1"
  mkdir -p "$dir/socket"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir" "$dir/socket"
  chmod 700 "$dir"
  [ "$(id -u)" -eq 0 ] && chmod 755 "$dir" "$dir/socket"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    ic_pg_as_owner "$IC_PG_BIN/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 \
      --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
    {
      echo "listen_addresses = ''"
      echo "unix_socket_directories = '$dir/socket'"
      echo "max_connections = 100"
      echo "fsync = off"
      if [ -f /usr/lib/postgresql/15/lib/pg_cron.so ]; then
        echo "shared_preload_libraries = 'pg_cron'"
        echo "cron.database_name = '$IC_PG_DATABASE'"
        echo "cron.use_background_workers = on"
        echo "max_worker_processes = 20"
      fi
    } >>"$dir/data/postgresql.conf"
  fi
  ic_pg_as_owner "$IC_PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
    { tail -20 "$dir/server.log" >&2; return 1; }
  IC_PG_URL="postgresql:///$IC_PG_DATABASE?host=$dir/socket&user=postgres"
  export IC_PG_URL
  if ! "$IC_PG_BIN/psql" -qAt "postgresql:///postgres?host=$dir/socket&user=postgres" \
      -c "SELECT 1 FROM pg_database WHERE datname = '$IC_PG_DATABASE'" | grep -q 1; then
    "$IC_PG_BIN/createdb" -h "$dir/socket" -U postgres "$IC_PG_DATABASE"
  fi
}

ic_pg_stop() {
  local dir="$1"
  [ -f "$dir/data/postmaster.pid" ] || return 0
  ic_pg_as_owner "$IC_PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
}
