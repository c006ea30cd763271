#!/bin/bash
# Reference against engine, side by side in one run, with earcut's time on
# the same polygons for scale.
#
#   bench/run.sh [build_dir] [family|all] [n ...]
#
# Defaults: build/release, every family, n = 250 500 1000 1999. The
# reference is cubic: the full default run takes several minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
what=${1:-all}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(250 500 1000 1999)

bench="$build/bench/ear_bench"
[ -x "$bench" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bench" "$what" "${sizes[@]}" | tee "$tmp/table.txt"

# earcut comes from Debian; install it only when it is missing.
py=/usr/bin/python3
if ! "$py" -c "import mapbox_earcut, numpy" 2>/dev/null; then
    apt-get update -qq && apt-get install -y -qq python3-mapbox-earcut python3-numpy >/dev/null
fi
"$bench" --dump "$tmp" "$what" "${sizes[@]}"
echo
echo "with python3-mapbox-earcut for scale:"
"$py" bench/earcut_time.py "$tmp" "$tmp/table.txt"
