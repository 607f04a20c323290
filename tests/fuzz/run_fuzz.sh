#!/bin/sh
# run_fuzz.sh FUZZER CORPUS RUNS MAX_LEN SEED...
# Runs a fuzz target from a fresh corpus holding only the seed inputs.
set -eu
fuzzer=$1 corpus=$2 runs=$3 max_len=$4
shift 4
rm -rf "$corpus"
mkdir -p "$corpus"
[ $# -eq 0 ] || cp "$@" "$corpus"/
exec "$fuzzer" -runs="$runs" -max_len="$max_len" -seed=1 -timeout=20 -print_final_stats=1 "$corpus"
