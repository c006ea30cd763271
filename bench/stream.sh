#!/usr/bin/env bash
# Streaming benchmark: converts a large generated drawing and, in the same
# run, counts its lines with wc -l, the speed of reading it from memory;
# then peak resident memory of a conversion of that drawing and of a small
# one. The drawings are made once and kept in the cache folder.
#
#   bench/stream.sh [other_trifill...]   (TRIFILL_BENCH_RUNS=n: best of n, default 3)
#
# Other builds given are timed in the same run, side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

cache="${XDG_CACHE_HOME:-$HOME/.cache}/trifill-bench"
runs="${TRIFILL_BENCH_RUNS:-3}"
mkdir -p "$cache"

if ! /usr/bin/time -v true >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends time
fi

cmake --preset release >/dev/null
cmake --build --preset release -j4 --target trifill >/dev/null
bin=build/release/trifill
make_drawing="$cache/make_drawing"
if [ ! -x "$make_drawing" ] || [ bench/make_drawing.cpp -nt "$make_drawing" ] || [ bench/drawing.h -nt "$make_drawing" ]; then
    c++ -std=c++20 -O2 -Wall -Wextra bench/make_drawing.cpp -o "$make_drawing"
fi

# 400000 polylines of 4 to 8 vertices: about 236 MB; 1700: about 1 MB.
big="$cache/site-400000.dxf"
small="$cache/site-1700.dxf"
[ -s "$big" ] || "$make_drawing" 400000 "$big"
[ -s "$small" ] || "$make_drawing" 1700 "$small"
out="$cache/faces.dxf"

now() { date +%s%N; }

# Best of the runs, in nanoseconds, of the command given. With fresh set,
# the output is removed before each run, outside the timing: emptying the
# last run's 350 MB output makes the kernel free its pages first, a cost of
# the file left behind rather than of the conversion. Both are printed.
best() {
    local b="" t0 t1
    for _ in $(seq "$runs"); do
        if [ -n "${fresh:-}" ]; then rm -f "$out"; fi
        t0=$(now)
        "$@" >/dev/null
        t1=$(now)
        if [ -z "$b" ] || [ $((t1 - t0)) -lt "$b" ]; then b=$((t1 - t0)); fi
    done
    echo "$b"
}

size=$(stat -c %s "$big")
cat "$big" >/dev/null  # in the page cache, as for wc
wc_ns=$(best wc -l "$big")
awk -v size="$size" -v wc="$wc_ns" -v runs="$runs" 'BEGIN {
    mb = 1000000
    printf "input %.1f MB (best of %d runs)\n", size / mb, runs
    printf "%-52s %10s %12s %10s\n", "", "seconds", "input MB/s", "ratio"
    printf "%-52s %10.3f %12.1f\n", "wc -l", wc / 1e9, size / mb / (wc / 1e9)
}'
# This build, then any other builds given, each to a new output and over
# its own last output.
for b in "$bin" "$@"; do
    "$b" "$big" "$out"
    over_ns=$(best "$b" "$big" "$out")
    conv_ns=$(fresh=1 best "$b" "$big" "$out")
    awk -v size="$size" -v wc="$wc_ns" -v conv="$conv_ns" -v over="$over_ns" -v name="$b" 'BEGIN {
        mb = 1000000
        printf "%-52s %10.3f %12.1f %10s\n", name ", new output", conv / 1e9, size / mb / (conv / 1e9), sprintf("1/%.1f", conv / wc)
        printf "%-52s %10.3f %12.1f %10s\n", name ", over its last", over / 1e9, size / mb / (over / 1e9), sprintf("1/%.1f", over / wc)
    }'
done
"$bin" "$big" "$out"
out_size=$(stat -c %s "$out")

rss() {
    /usr/bin/time -v "$bin" "$1" "$out" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
rss_big=$(rss "$big")
rss_small=$(rss "$small")

awk -v size="$size" -v out="$out_size" -v rb="$rss_big" -v rs="$rss_small" -v ssize="$(stat -c %s "$small")" -v bin="$bin" 'BEGIN {
    mb = 1000000
    printf "target: ratio trifill / wc -l of 1/10 or better; output %.1f MB\n", out / mb
    printf "peak resident memory of %s: %.1f MB input %d KB, %.1f MB input %d KB, difference %.1f%%\n",
           bin, size / mb, rb, ssize / mb, rs, 100 * (rb - rs) / rs
}'
