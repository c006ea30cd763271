#!/bin/bash
# The coordinate and boundary families side by side, reference against
# engine, each case in one run:
#
#   bench/cliffs.sh [build_dir] [n ...]        (default n = 1000 1999)
#
# Every benchmark family with one noisy vertex (x = 4.9e-14, 1e-40, 1.2e18)
# and with every vertex's x squeezed to that magnitude, offset by 1e12 and
# by (5e5, 5e6); and the integer families (combs, fans, walls with doubled
# and tripled vertices, bowtie, zigzag) as they are and offset. The
# reference is cubic on the curved bands: a full run takes about an hour on
# one core.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 1999)
base="convex star comb spiral crescent zigzag random_simple self_crossing collinear repeated grid grid_rect"
ints="int_comb fan walls int_bowtie int_zigzag"
kinds=()
for f in $base; do
    for v in tiny1 sub1 huge1 tiny_all sub_all huge_all far survey; do kinds+=("$f+$v"); done
done
for f in $ints; do
    for v in "" +tiny1 +far +survey; do kinds+=("$f$v"); done
done
list=$(IFS=,; echo "${kinds[*]}")
"$build/bench/ear_bench" "$list" "${sizes[@]}"
