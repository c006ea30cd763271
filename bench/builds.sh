#!/bin/bash
# The engine alone in two builds, case by case in one loop, each case run
# by the one and then the other: the time ratio B/A and whether both cut
# the same triangles (the same hash of their bits). For a platform against
# another (a 32-bit x86 build against the x86-64 one), or a change against
# the code before it:
#
#   bench/builds.sh BUILD_A BUILD_B family[,family...] n ...
#
# Each side's time is the least of ROUNDS runs (default 3), taken in turn.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 4 ] || { echo "usage: $0 BUILD_A BUILD_B family[,family...] n ..." >&2; exit 2; }
a=$1
b=$2
families=$3
shift 3
printf '%-22s %5s %12s %12s %7s %s\n' family n a_ms b_ms b/a same
IFS=, read -r -a list <<< "$families"
for f in "${list[@]}"; do
    for n in "$@"; do
        ta=
        tb=
        for ((r = 0; r < ${ROUNDS:-3}; r++)); do
            read -r _ _ _ sa ha <<< "$("$a/bench/ear_bench" --engine-time "$f" "$n" | tail -1)"
            read -r _ _ _ sb hb <<< "$("$b/bench/ear_bench" --engine-time "$f" "$n" | tail -1)"
            ta=$(awk -v t="$ta" -v s="$sa" 'BEGIN { print (t == "" || s < t) ? s : t }')
            tb=$(awk -v t="$tb" -v s="$sb" 'BEGIN { print (t == "" || s < t) ? s : t }')
        done
        same=yes
        [ "$ha" = "$hb" ] || same=NO
        printf '%-22s %5d %12s %12s %7.2f %s\n' "$f" "$n" "$ta" "$tb" "$(awk -v a="$ta" -v b="$tb" 'BEGIN { print b / a }')" "$same"
    done
done
