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
# Road lines are led by the game time: "road: [12.35 s] ...".
road() { echo "$out" | sed -n 's/^road: \[[0-9]*\.[0-9][0-9] s\] //p'; }
for step in '1: read "Welcome, soldier!' '2: press hall playBtn' '3: read "Every level' \
            '4: press bottom bottomTab.fightBtn' '5: read "Drag the screen'; do
  road | grep -qF "tap tutorial step $step" || fail "tutorial step $step"
done
road | grep -Eqx 'level 1 passed with [1-3] stars, level 2 unlocked' || fail "level 1 passed"
# The hall the start-up reported open is not reported open again until it closed.
echo "$out" | grep -E '^(start-up: |road: \[[0-9.]+ s\] )screen Hall (open|closed)$' | sed 's/.* screen Hall //' |
  awk 'NR == 1 && $0 != "open" || NR > 1 && $0 == prev { bad = 1 } { prev = $0 } END { exit bad || NR < 3 }' ||
  fail "the hall reported open or closed once per change"
echo "$out" | grep -Eq '^play: level 1 won, [1-3] stars, 2 waves, 5 kills' || fail "the summary of a win"
rm -rf "$work"
