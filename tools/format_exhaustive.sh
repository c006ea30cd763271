#!/usr/bin/env bash
# Checks the number text of every finite float against the exact expansion
# (all 2^32 bit patterns). Takes minutes; not part of the test run.
#
#   tools/format_exhaustive.sh [threads]    (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target format_exhaustive >/dev/null
time build/release/tests/format_exhaustive "${1:-4}"
