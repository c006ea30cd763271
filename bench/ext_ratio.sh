#!/usr/bin/env bash
# The cost of the integer extended arithmetic against the x87 one: the
# per-function Google Benchmark (ext_bench), then the whole number model
# (model_digest: lengths, products, angles and inside tests) timed with each,
# alternately, and the ratio of the median times.
#   bench/ext_ratio.sh [build_dir] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${2:-100000}
"$build/bench/ext_bench" --benchmark_min_time=0.2
# model_digest uses the build's own choice (x87 by default), model_digest_other the other one.
time_of() {
    local start end
    start=$(date +%s%N)
    "$1" "$rounds" > /dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}
a=() b=()
for _ in 1 2 3 4 5; do
    a+=("$(time_of "$build/tests/model_digest")")
    b+=("$(time_of "$build/tests/model_digest_other")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
ma=$(median "${a[@]}") mb=$(median "${b[@]}")
echo "whole model, $rounds rounds: model_digest ${ma} ms, model_digest_other ${mb} ms (medians of 5);" \
     "other / own = $(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", b / a }')"
