#!/bin/bash
# Longer differential run than the test suite's, from a seed.
#
#   tests/long_diff.sh SEED COUNT [MAX_N] [build_dir]
#
# e.g. tests/long_diff.sh 42 2000000 runs two million polygons of every
# family (mostly small, up to 400 vertices).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: tests/long_diff.sh SEED COUNT [MAX_N] [build_dir]"; exit 2; }
build=${4:-build/release}
"$build/tests/ear_diff" "$1" "$2" "${3:-400}"
