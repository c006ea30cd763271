#!/usr/bin/env bash
# Benchmark of blocks in the --all mode, side by side in one run:
#   - one block of 20 closed outlines inserted 15,000 times (8.4 million
#     faces, within the bound of faces placed from blocks), against the
#     same 20 outlines written out 20,000 times (part-1 work: every outline
#     read and cut); compared per face written; target: the INSERTs at
#     most 2x the time per face of the written-out outlines;
#   - peak resident memory with 1,500 and 15,000 INSERTs; target: the
#     same peak (the block is cut once and each INSERT's faces leave with
#     its slot).
# The drawings are made once and kept in the cache folder.
#
#   bench/blocks.sh     (TRIFILL_BENCH_RUNS=n: best of n, default 3)
set -euo pipefail
cd "$(dirname "$0")/.."

cache="${XDG_CACHE_HOME:-$HOME/.cache}/trifill-bench"
runs="${TRIFILL_BENCH_RUNS:-3}"
mkdir -p "$cache"
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target trifill >/dev/null
bin=build/release/trifill

many="$cache/blocks-15000.dxf"
few="$cache/blocks-1500.dxf"
flat="$cache/blocks-flat-20000.dxf"
[ -s "$many" ] || /usr/bin/python3 bench/make_block_drawing.py inserts 15000 >"$many"
[ -s "$few" ] || /usr/bin/python3 bench/make_block_drawing.py inserts 1500 >"$few"
[ -s "$flat" ] || /usr/bin/python3 bench/make_block_drawing.py flat 20000 >"$flat"

# Best wall time of the runs, in seconds, and the faces written.
best() {
    local b=""
    for _ in $(seq "$runs"); do
        local s e
        s=$(date +%s.%N)
        "$bin" --all --quiet "$1" "$cache/blocks.out.dxf"
        e=$(date +%s.%N)
        b=$(echo "$e - $s" | bc -l | awk -v b="$b" '{ print (b == "" || $1 < b) ? $1 : b }')
    done
    echo "$b $(grep -c '^3DFACE' "$cache/blocks.out.dxf")"
}
peak() {
    /usr/bin/time -v "$bin" --all --quiet "$1" "$cache/blocks.out.dxf" 2>&1 | awk '/Maximum resident/ { print $6 }'
}

read -r t_ins f_ins < <(best "$many")
read -r t_flat f_flat < <(best "$flat")
awk -v a="$t_ins" -v fa="$f_ins" -v b="$t_flat" -v fb="$f_flat" 'BEGIN {
    printf "time per face, INSERTs / written-out outlines: %.2f (target at most 2)\n", (a / fa) / (b / fb)
    printf "faces: %d from INSERTs, %d written out\n", fa, fb }'
p_few=$(peak "$few")
p_many=$(peak "$many")
awk -v a="$p_few" -v b="$p_many" 'BEGIN {
    printf "peak memory, 15,000 INSERTs / 1,500: %.2f (target about 1)\n", b / a }'
rm -f "$cache/blocks.out.dxf"
