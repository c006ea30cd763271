#!/bin/bash
# The region filler against earcut, side by side in one run, on the same
# outlines; each cut of the filler is checked as it is timed.
#
#   bench/fill_run.sh [build_dir] [family|all] [n ...]
#
# Defaults: build/release, every family, n = 100 1000 10000 100000.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
what=${1:-all}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000 10000 100000)

bench="$build/bench/fill_bench"
[ -x "$bench" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bench" "$what" "${sizes[@]}" > "$tmp/table.txt"

# earcut comes from Debian; install it only when it is missing.
py=/usr/bin/python3
if ! "$py" -c "import mapbox_earcut, numpy" 2>/dev/null; then
    apt-get update -qq && apt-get install -y -qq python3-mapbox-earcut python3-numpy >/dev/null
fi
"$bench" --dump "$tmp" "$what" "${sizes[@]}"
"$py" bench/fill_earcut.py "$tmp" "$tmp/table.txt"
