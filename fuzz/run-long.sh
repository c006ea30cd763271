#!/usr/bin/env bash
# Builds the fuzz targets (fuzz preset, clang) and runs each in turn.
#
#   fuzz/run-long.sh [total_seconds] [target...]
#
# The targets share total_seconds (default 3600) evenly. Each starts from
# fuzz/corpus/<target> and keeps what it finds in build/fuzz-work/<target>;
# a crash, a sanitizer finding, a unit slower than the target's timeout or a
# leak stops that target and leaves its input in build/fuzz-work/artifacts.
# Prints executions, coverage and the slowest unit of the corpus per target
# (timed with the sanitizers on); the status is 1 when any target found
# something.
set -euo pipefail
cd "$(dirname "$0")/.."

total=${1:-3600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(convert number format ear all fill)

packages=(cmake make clang-14 libclang-rt-14-dev)
tools/need.sh "${packages[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j4 >/dev/null

# Per target: the longest input and the seconds after which a unit counts as
# a hang. The whole conversion and the ear removal are capped so that the
# slowest polygon that fits (a zigzag, whose every cut searches the whole
# outline) stays well under the timeout. The region filler's limit is wide:
# loops that mix small points with points near 1e300 are known to take up
# to seconds a unit under the sanitizers (fuzz/found/README.md), and a short
# run must not fail on that known slowness.
declare -A options=(
    [convert]="-max_len=4096 -timeout=5 -dict=fuzz/convert.dict"
    [number]="-max_len=512 -timeout=2"
    [format]="-max_len=64 -timeout=2"
    [ear]="-max_len=256 -timeout=5"
    [all]="-max_len=4096 -timeout=10 -dict=fuzz/all.dict"
    [fill]="-max_len=256 -timeout=30"
)

work=build/fuzz-work
mkdir -p "$work/artifacts"
each=$(( total / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1
status=0
summary=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t"
    log="$work/$t.log"
    echo "== $t: ${each}s"
    rc=0
    # shellcheck disable=SC2086
    build/fuzz/fuzz/${t}_fuzz ${options[$t]} -max_total_time="$each" -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$t-" "$work/$t" "fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
    stat() { grep -o "stat::$1: *[0-9]*" "$log" | tail -1 | grep -o '[0-9]*$' || true; }
    execs=$(stat number_of_executed_units)
    speed=$(stat average_exec_per_sec)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
    # libFuzzer counts whole seconds; replaying the corpus times each unit.
    slow=$(build/fuzz/fuzz/${t}_replay "$work/$t" "fuzz/corpus/$t" 2>&1 | tail -1 || true)
    result=ok
    if [ "$rc" -ne 0 ]; then
        result="FOUND (status $rc): $(grep -m1 -E 'ERROR|_fuzz:|timeout|leak' "$log" || echo 'see log')"
        status=1
        tail -40 "$log"
    fi
    summary+=("$t: ${execs:-?} executions (${speed:-?}/s), ${cov:-?}, $result; ${slow:-replay failed}")
done
echo "== summary (${total}s in total)"
printf '%s\n' "${summary[@]}"
exit "$status"
