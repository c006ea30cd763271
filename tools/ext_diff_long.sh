#!/usr/bin/env bash
# The long differential run of the integer extended arithmetic and of the
# checked double forms against the x87: ext_diff over many seeds, four at a
# time, and the model digest of both implementations compared over many more
# rounds than the test suite takes.
#   tools/ext_diff_long.sh [build_dir] [seeds] [tuples_per_seed] [rounds]
# Defaults: build/release, 40 seeds of 25 million tuples (a billion per
# function, about 10 minutes on four cores), 2 million rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seeds=${2:-40}
tuples=${3:-25000000}
rounds=${4:-2000000}
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
seq 1 "$seeds" | xargs -P 4 -I{} sh -c "'$build/tests/ext_diff' $tuples {} > '$log/{}.txt' || echo 'seed {} FAILED'"
cat "$log"/*.txt | awk '/compared/ {n[$1]+=$2; d[$1]+=$4} END {for (f in n) printf "%-13s %12d compared, %d differ\n", f, n[f], d[f]}' | sort
grep -hE "(portable|double) " "$log"/*.txt | grep -v compared | head -20 || true
a=$("$build/tests/model_digest" "$rounds")
b=$("$build/tests/model_digest_other" "$rounds")
echo "model digest, the build's own arithmetic and the other: $a / $b"
[ "$a" = "$b" ] && ! grep -qhE "x87 .*, (portable|double) " "$log"/*.txt
