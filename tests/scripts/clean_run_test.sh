#!/bin/sh
# The main job from an empty save folder (start-up, hall, `--play 1`), then
# `--play 2` on the same save, log no warning and no error: no line marked
# "warning: " or "error: " by the engine's log, and no picture or package the
# loader failed to load ("加载失败").
# Arguments: the executable, a work folder, the data folder.
set -u
exe=$1 work=$2 data=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
# The battle scene's own player object carries no laser slot until the scenes
# build the player from its template (prefabs/Player); accepted until then
# (delete this line once they do).
pending='^warning: (\[[0-9:.]+\] )?slot is null @ PlayerData\.Start\(\)'
for level in 1 2; do
  out=$("$exe" --fast --play $level --save "$work/save" --data "$data" 2>&1) || { echo "$out"; echo "--play $level failed"; exit 1; }
  echo "$out" | grep -Eq "^play: level $level won" || { echo "$out"; echo "--play $level was not won"; exit 1; }
  bad=$(echo "$out" | grep -E '^(warning|error): |加载失败' | grep -Ev "$pending")
  if [ -n "$bad" ]; then
    echo "$out"
    echo "--play $level logged:"
    echo "$bad"
    exit 1
  fi
done
rm -rf "$work"
