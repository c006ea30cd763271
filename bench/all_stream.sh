#!/usr/bin/env bash
# Benchmark of the --all mode, side by side in one run:
#   - --all on 50,000 small closed outlines (LWPOLYLINE and 2D POLYLINE in
#     turn, every third edge an arc) against the default mode on the same
#     vertices (R12 POLYLINEs, straight edges, with xy), and --all on that
#     drawing too; target: --all at most 2x the default mode;
#   - the same job done with ezdxf and earcut (bench/ezdxf_earcut.py);
#     target: at least 100x slower than --all;
#   - peak resident memory of --all on a 1 MB and a 200 MB drawing of the
#     same kind; target: the same peak.
# The drawings are made once and kept in the cache folder.
#
#   bench/all_stream.sh     (TRIFILL_BENCH_RUNS=n: best of n, default 5;
#                            TRIFILL_BENCH_EZDXF=0 leaves out the ezdxf run)
set -euo pipefail
cd "$(dirname "$0")/.."

cache="${XDG_CACHE_HOME:-$HOME/.cache}/trifill-bench"
runs="${TRIFILL_BENCH_RUNS:-5}"
mkdir -p "$cache"

if ! /usr/bin/time -v true >/dev/null 2>&1 || ! /usr/bin/python3 -c "import ezdxf, mapbox_earcut, numpy" 2>/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends time \
        python3-ezdxf python3-mapbox-earcut python3-numpy
fi

cmake --preset release >/dev/null
cmake --build --preset release -j4 --target trifill >/dev/null
bin=build/release/trifill
make="$cache/make_all_drawing"
if [ ! -x "$make" ] || [ bench/make_all_drawing.cpp -nt "$make" ] || [ bench/drawing.h -nt "$make" ]; then
    c++ -std=c++20 -O2 -Wall -Wextra bench/make_all_drawing.cpp -o "$make"
fi

mixed="$cache/all-50000.dxf"
plain="$cache/all-50000-plain.dxf"
small="$cache/all-1300.dxf"     # about 1 MB
large="$cache/all-260000.dxf"   # about 200 MB
[ -s "$mixed" ] || "$make" 50000 "$mixed"
[ -s "$plain" ] || "$make" 50000 "$plain" plain
[ -s "$small" ] || "$make" 1300 "$small"
[ -s "$large" ] || "$make" 260000 "$large"
out="$cache/all-faces.dxf"

now() { date +%s%N; }

# Best of the runs, in nanoseconds, of the command given; the output is
# removed before each run, outside the timing.
best() {
    local b="" t0 t1
    for _ in $(seq "$runs"); do
        rm -f "$out"
        t0=$(now)
        "$@" >/dev/null 2>&1
        t1=$(now)
        if [ -z "$b" ] || [ $((t1 - t0)) -lt "$b" ]; then b=$((t1 - t0)); fi
    done
    echo "$b"
}

# Interleaved: each round times every command once, so that the machine's
# load falls on all of them alike.
default_ns=""; plain_ns=""; mixed_ns=""
for _ in $(seq "$runs"); do
    d=$(runs=1 best "$bin" "$plain" "$out" xy)
    p=$(runs=1 best "$bin" --all "$plain" "$out")
    m=$(runs=1 best "$bin" --all "$mixed" "$out")
    [ -z "$default_ns" ] || [ "$d" -lt "$default_ns" ] && default_ns=$d
    [ -z "$plain_ns" ] || [ "$p" -lt "$plain_ns" ] && plain_ns=$p
    [ -z "$mixed_ns" ] || [ "$m" -lt "$mixed_ns" ] && mixed_ns=$m
done
"$bin" --all "$mixed" "$out" 2>"$cache/all-counts.txt"
faces=$(grep -o 'with [0-9]* faces' "$cache/all-counts.txt" | grep -o '[0-9]*')

ezdxf_ns=""
if [ "${TRIFILL_BENCH_EZDXF:-1}" != 0 ]; then
    ezdxf_ns=$(runs=1 best /usr/bin/python3 bench/ezdxf_earcut.py "$mixed" "$cache/ezdxf-faces.dxf")
fi

rss() {
    /usr/bin/time -v "$bin" --all "$1" "$out" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
rss_small=$(rss "$small")
rss_large=$(rss "$large")

awk -v d="$default_ns" -v p="$plain_ns" -v m="$mixed_ns" -v e="$ezdxf_ns" -v runs="$runs" -v faces="$faces" \
    -v ms="$(stat -c %s "$mixed")" -v ps="$(stat -c %s "$plain")" \
    -v rs="$rss_small" -v rl="$rss_large" -v ss="$(stat -c %s "$small")" -v ls="$(stat -c %s "$large")" 'BEGIN {
    mb = 1000000
    printf "50,000 outlines (best of %d, interleaved)            seconds   ratio to default\n", runs
    printf "%-52s %7.3f   1\n", sprintf("default mode, xy, straight edges (%.1f MB)", ps / mb), d / 1e9
    printf "%-52s %7.3f   %.2f\n", "--all, the same drawing", p / 1e9, p / d
    printf "%-52s %7.3f   %.2f   (%d faces)\n", sprintf("--all, LWPOLYLINE and POLYLINE, arcs (%.1f MB)", ms / mb), m / 1e9, m / d, faces
    if (e != "") {
        printf "%-52s %7.3f   ezdxf+earcut / --all: %.0fx\n", "ezdxf + earcut, that drawing, one run", e / 1e9, e / m
    }
    printf "targets: --all at most 2x the default mode; ezdxf + earcut at least 100x slower\n"
    printf "peak resident memory of --all: %.1f MB drawing %d KB, %.1f MB drawing %d KB, difference %.1f%%\n",
           ss / mb, rs, ls / mb, rl, 100 * (rl - rs) / rs
}'
