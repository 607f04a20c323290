#!/bin/sh
# The main job from an empty save folder (start-up, hall, `--play 1`), then
# `--play 2` on the same save, log no warning and no error: no line marked
# "warning: " or "error: " by the engine's log, and no picture or package the
# loader failed to load ("加载失败").
# As in the main job, the local server answers the date requests of the start.
# Arguments: the executable, a work folder, the data folder, the local server.
set -u
exe=$1 work=$2 data=$3 server=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
. "$(dirname "$0")/../../scripts/lib/local-server.sh"
start_local_server "$server" "$data" || exit 1
for level in 1 2; do
  out=$("$exe" --fast --play $level --save "$work/save" --data "$data" --date-server "http://127.0.0.1:$local_server_date_port/" 2>&1) || { echo "$out"; echo "--play $level failed"; exit 1; }
  echo "$out" | grep -Eq "^play: level $level won" || { echo "$out"; echo "--play $level was not won"; exit 1; }
  bad=$(echo "$out" | grep -E '^(warning|error): |加载失败')
  if [ -n "$bad" ]; then
    echo "$out"
    echo "--play $level logged:"
    echo "$bad"
    exit 1
  fi
done
rm -rf "$work"
