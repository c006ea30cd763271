#!/bin/bash
# Instruction counts (valgrind --tool=callgrind) of cutting one generated
# polygon completely, counted inside the cutting loop only.
#
#   bench/callgrind.sh [build_dir] [family] [n] [reference_n]
#
# Defaults: build/release, crescent, 1999 for the engine; the reference is
# counted at reference_n (default 250), as at 1999 it runs for about an hour
# under valgrind. Pass reference_n = n to count both at the same size.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
family=${2:-crescent}
n=${3:-1999}
rn=${4:-250}
bench="$build/bench/ear_bench"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

count() {  # side fn n
    valgrind --tool=callgrind --callgrind-out-file="$tmp/out" --toggle-collect="*$2*" \
        "$bench" --"$1"-only "$family" "$3" >/dev/null 2>"$tmp/log"
    callgrind_annotate "$tmp/out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

e=$(count engine "cut_engine" "$n")
printf "%-9s %-10s %5d %16s instructions\n" engine "$family" "$n" "$e"
r=$(count reference "cut_reference" "$rn")
printf "%-9s %-10s %5d %16s instructions\n" reference "$family" "$rn" "$r"
if [ "$rn" != "$n" ]; then
    e2=$(count engine "cut_engine" "$rn")
    printf "%-9s %-10s %5d %16s instructions\n" engine "$family" "$rn" "$e2"
    echo "reference/engine at $rn: $(( r / e2 ))"
else
    echo "reference/engine at $n: $(( r / e ))"
fi
