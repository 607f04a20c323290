#!/bin/sh
# strikepoint --play 1 from an empty save folder: the road answers the
# tutorial's steps into the first battle, wins level 1 and is granted it.
# Arguments: the executable, a work folder, the data folder, and "guide" to
# run with the tutorial switch (BUILD_CONFIG isGuide) on.
set -u
exe=$1 work=$2 data=$3 mode=${4:-}
rm -rf "$work" && mkdir -p "$work" || exit 1
if [ "$mode" = guide ]; then
  cp -r "$data" "$work/data" || exit 1
  printf 'build switches\nID,isGuide,sdk\n1,1,0\n' > "$work/data/tables/BUILD_CONFIG.csv"
  data=$work/data
fi
out=$("$exe" --fast --seed 0 --play 1 --save "$work/save" --data "$data" 2>&1) || { echo "$out"; exit 1; }
fail() { echo "$out"; echo "missing: $1"; exit 1; }
for step in '1 dialog' '2 spotlight' '3 dialog' '4 spotlight' '5 dialog'; do
  echo "$out" | grep -qx "road: tap tutorial step $step" || fail "tutorial step $step"
done
echo "$out" | grep -Eqx 'road: level 1 passed with [1-3] stars, level 2 unlocked' || fail "level 1 passed"
echo "$out" | grep -Eq '^play: level 1 won, [1-3] stars, 2 waves, 5 kills' || fail "the summary of a win"
rm -rf "$work"
