#!/bin/sh
# cmake --install into a scratch prefix, the prefix moved elsewhere, then the
# installed strikepoint run from an unrelated folder: it finds the installed
# game data beside its bin folder and plays level 1 through.
# Arguments: the build folder, a work folder.
set -u
build=$1 work=$2
rm -rf "$work" && mkdir -p "$work/elsewhere" || exit 1
fail() { echo "$out"; echo "failed: $1"; exit 1; }
out=$(cmake --install "$build" --prefix "$work/prefix" 2>&1) || fail "cmake --install"
for f in bin/strikepoint bin/local_server share/strikepoint/data/scenes/Enter.json share/strikepoint/data/tables; do
  [ -e "$work/prefix/$f" ] || fail "installed $f"
done
mv "$work/prefix" "$work/moved" || exit 1
exe=$work/moved/bin/strikepoint
cd "$work/elsewhere" || exit 1
out=$("$exe" --help 2>&1) || fail "--help"
echo "$out" | grep -qF -- "--data DIR    game data folder (default: $work/moved/share/strikepoint/data)" ||
  fail "the default data folder is the installed one"
out=$(HOME="$work/home" XDG_DATA_HOME= "$exe" --fast --play 1 2>&1) || fail "the installed --play 1"
echo "$out" | grep -Eq '^play: level 1 won, [1-3] stars' || fail "the summary of a win"
[ -e "$work/home/.local/share/strikepoint/prefs.db" ] || fail "progress saved in the default save folder"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "nothing written into the working folder"
cd / && rm -rf "$work"
