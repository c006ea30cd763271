#!/usr/bin/env bash
# Compares float(acos(double(x))) over every float x in (-1, 1) between this
# machine's x86-64 glibc and other platforms' libraries, run under emulation.
#
#   tools/acos_compare.sh [-j JOBS] [-b FIRST LAST] [-o DIR] TARGET...
#
# TARGET: native (x86-64 glibc, the reference, always run), aarch64 (glibc,
# under qemu-user), i686 (glibc, 32-bit x87 build), msvcrt and ucrt
# (mingw-w64 against the two Windows C runtimes, under wine); own-TARGET
# (the project's own arc cosine on TARGET, own-native on this machine). Blocks of 65536 values FIRST..LAST-1
# (default 0..16256, all of them) of both signs are hashed on each target and
# compared with native; for every block that differs both sides are dumped and
# the differing values listed in DIR/TARGET.diff ("x-bits native target").
# Prints per target: the checksum of all its block hashes and the number of
# differing values.
set -euo pipefail

jobs=4
first=0
last=16256
out=build/acos
while getopts "j:b:o:" opt; do
    case $opt in
        j) jobs=$OPTARG ;;
        b) first=$OPTARG; last=${!OPTIND}; OPTIND=$((OPTIND + 1)) ;;
        o) out=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/tools/acos_scan.cpp
mkdir -p "$out"
out=$(cd "$out" && pwd)
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$out/wineprefix}
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
flags=(-std=c++20 -O2 -ffp-contract=off -I"$root/src")

wine_ready() {  # one run first, so that parallel runs find the prefix made
    "$wine" "$1" 0 0 > /dev/null 2>&1
    echo "$wine $1"
}

build() {  # target -> executable path and runner prefix
    local t=$1 exe=$out/scan_$1
    local -a flags=("${flags[@]}")
    local src=$src
    if [[ $t == own-* ]]; then  # the project's arc cosine on that platform
        flags+=(-DACOS_SCAN_OWN)
        src="$src $root/src/geometry/acos.cpp"
        t=${t#own-}
    fi
    case $t in
        native) g++ "${flags[@]}" $src -o "$exe"; echo "$exe" ;;
        aarch64) aarch64-linux-gnu-g++ "${flags[@]}" -static $src -o "$exe"; echo "qemu-aarch64 $exe" ;;
        i686) i686-linux-gnu-g++ "${flags[@]}" -static $src -o "$exe"; echo "$exe" ;;
        msvcrt) x86_64-w64-mingw32-g++ "${flags[@]}" -static $src -o "$exe.exe"; wine_ready "$exe.exe" ;;
        ucrt)
            x86_64-w64-mingw32-g++ -dumpspecs | sed 's/-lmsvcrt/-lucrt/' > "$out/ucrt.specs"
            x86_64-w64-mingw32-g++ -specs="$out/ucrt.specs" "${flags[@]}" -static $src -o "$exe.exe"
            wine_ready "$exe.exe" ;;
        *) echo "unknown target $t" >&2; exit 2 ;;
    esac
}

scan() {  # target runner -> $out/target.hashes
    local t=$1 run=$2 n=$((last - first)) i a b
    local step=$(((n + jobs - 1) / jobs))
    for ((i = 0; i < jobs; i++)); do
        a=$((first + i * step)); b=$((a + step > last ? last : a + step))
        ((a < b)) || continue
        $run $a $b 2>/dev/null | tr -d '\r' > "$out/$t.part$i" &
    done
    wait
    cat "$out/$t".part* | sort -k1,1 -k2,2n > "$out/$t.hashes"
    rm -f "$out/$t".part*
    if [ "$(wc -l < "$out/$t.hashes")" -ne $((2 * n)) ]; then
        echo "$t: incomplete scan" >&2; exit 1
    fi
}

native_run=$(build native)
start=$(date +%s)
scan native "$native_run"
echo "native: checksum $(sha256sum < "$out/native.hashes" | cut -c1-16), $(( $(date +%s) - start )) s"
for t in "$@"; do
    [ "$t" = native ] && continue
    run=$(build "$t")
    start=$(date +%s)
    scan "$t" "$run"
    : > "$out/$t.diff"
    join -j 1 <(awk '{print $1"-"$2, $3}' "$out/native.hashes" | sort) \
              <(awk '{print $1"-"$2, $3}' "$out/$t.hashes" | sort) |
        awk '$2 != $3 {print $1}' | tr '-' ' ' |
        while read -r sign block; do
            join <($native_run dump "$sign" "$block") <($run dump "$sign" "$block" 2>/dev/null | tr -d '\r') |
                awk '$2 != $3' >> "$out/$t.diff"
        done
    echo "$t: checksum $(sha256sum < "$out/$t.hashes" | cut -c1-16), $(wc -l < "$out/$t.diff") values differ, $(( $(date +%s) - start )) s"
done
