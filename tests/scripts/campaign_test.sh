#!/bin/sh
# The whole campaign on one new save, on a fixed seed: `--play 1-40` wins
# every level, prints one line a level and the summary, exits 0, and logs no
# warning and no error (no line marked "warning: " or "error: " by the
# engine's log, no picture or package the loader failed to load, "加载失败").
# As in the main job, the local server answers the date requests of the start.
# Arguments: the executable, a work folder, the data folder, the local server.
set -u
exe=$1 work=$2 data=$3 server=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
. "$(dirname "$0")/../../scripts/lib/local-server.sh"
start_local_server "$server" "$data" || exit 1
out=$("$exe" --fast --seed 0 --play 1-40 --save "$work/save" --data "$data" \
      --date-server "http://127.0.0.1:$local_server_date_port/" 2>&1)
status=$?
lines=$(echo "$out" | grep -E '^campaign: ')
[ "$status" -eq 0 ] || { echo "$out"; echo "--play 1-40 exited $status"; exit 1; }
[ "$(echo "$lines" | grep -cE '^campaign: level [0-9]+ .* won, [0-3] stars, ')" -eq 40 ] ||
  { echo "$lines"; echo "not every level has its line"; exit 1; }
echo "$lines" | tail -n 1 | grep -qx 'campaign: levels 1-40: 40 won, 0 lost' ||
  { echo "$lines"; echo "the summary does not count 40 wins"; exit 1; }
bad=$(echo "$out" | grep -E '^(warning|error): |加载失败')
if [ -n "$bad" ]; then
  echo "--play 1-40 logged:"
  echo "$bad"
  exit 1
fi
rm -rf "$work"
