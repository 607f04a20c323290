# Starts the local server (tools/local_server) on free ports for a script that
# runs the game against it. Sourced by POSIX sh and bash scripts alike:
#
#   . scripts/lib/local-server.sh
#   start_local_server SERVER DATA || exit 1
#   "$exe" --date-server "http://127.0.0.1:$local_server_date_port/" ...
#
# start_local_server waits until the server listens and sets local_server_pid
# and local_server_game_port, local_server_date_port, local_server_gift_port.
# It answers 1, with the reason on stderr, when the server did not start. The
# server is ended when the script exits (the script's EXIT trap is set to
# stop_local_server); the server's own log is dropped.

start_local_server() {
  local_server_dir=$(mktemp -d) || return 1
  trap stop_local_server EXIT
  mkfifo "$local_server_dir/ports" || return 1
  "$1" --data "$2" --game-port 0 --date-port 0 --gift-port 0 > "$local_server_dir/ports" 2>/dev/null &
  local_server_pid=$!
  # Held open while the server runs, so that it never writes into a closed pipe.
  exec 9< "$local_server_dir/ports"
  local_server_ports=
  read -r local_server_ports <&9
  # "ports game=N date=N gift=N", once all three listen.
  local_server_game_port=$(printf '%s\n' "$local_server_ports" | sed -n 's/.* game=\([0-9]*\).*/\1/p')
  local_server_date_port=$(printf '%s\n' "$local_server_ports" | sed -n 's/.* date=\([0-9]*\).*/\1/p')
  local_server_gift_port=$(printf '%s\n' "$local_server_ports" | sed -n 's/.* gift=\([0-9]*\).*/\1/p')
  if [ -z "$local_server_game_port" ] || [ -z "$local_server_date_port" ] || [ -z "$local_server_gift_port" ]; then
    echo "the local server $1 did not start${local_server_ports:+: $local_server_ports}" >&2
    return 1
  fi
}

stop_local_server() {
  if [ -n "${local_server_pid:-}" ]; then
    kill "$local_server_pid" 2>/dev/null || :
    wait "$local_server_pid" 2>/dev/null || :
    local_server_pid=
  fi
  exec 9<&-
  if [ -n "${local_server_dir:-}" ]; then rm -rf "$local_server_dir"; fi
  local_server_dir=
}
