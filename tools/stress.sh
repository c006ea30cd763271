#!/usr/bin/env bash
# Runs the program on inputs of up to 10 MB built to be slow or hostile and
# fails when one takes longer than the limit (default 5 seconds) or does not
# end with status 0, or with status 1 and one message line.
#
#   tools/stress.sh [limit_seconds] [program] [case...]
#
# The program defaults to the release build's, built when missing; all cases
# run when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=${1:-5}
prog=${2:-build/release/trifill}
shift 2 || shift $#
if [ ! -x "$prog" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j4 --target trifill >/dev/null
fi
prog=$(realpath "$prog")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=$((10 << 20))

entities() { printf '0\nSECTION\n2\nENTITIES\n'; }

# Polylines of n vertices of one shape, repeated until the file holds about
# bytes bytes, then the section's end.
polylines() {
    awk -v shape="$1" -v n="$2" -v bytes="$3" 'BEGIN {
        pi = 3.141592653589793
        printf "0\nSECTION\n2\nENTITIES\n"
        s = "  0\nPOLYLINE\n  8\n0\n 66\n     1\n 70\n     1\n"
        for (k = 0; k < n; k++) {
            if (shape == "triangle") { x = (k == 1); y = (k == 2) }
            else if (shape == "collinear") { x = k; y = 2 * k }
            else if (shape == "zigzag") { x = k % 2; y = k }
            else if (shape == "star") { t = 2 * pi * k * 997 / n; x = 50 * cos(t); y = 50 * sin(t) }
            else if (shape == "crescent") {
                # Inner arc out, outer arc back: a curved band.
                inner = int((n - 1) / 2); outer = n - inner
                if (k < inner) { t = 1.7 * pi * k / (inner - 1); r = 40 }
                else { t = 1.7 * pi * (n - 1 - k) / (outer - 1); r = 60 }
                x = r * cos(t); y = r * sin(t)
            }
            s = s sprintf("  0\nVERTEX\n  8\n0\n 10\n%.6f\n 20\n0.0\n 30\n%.6f\n", x, y)
        }
        s = s "  0\nSEQEND\n  8\n0\n"
        total = 0
        do {
            printf "%s", s
            total += length(s)
        } while (total + length(s) <= bytes)
        printf "  0\nENDSEC\n  0\nEOF\n"
    }'
}

make_case() {
    case "$1" in
    blanks) head -c "$size" /dev/zero | tr '\0' ' ' ;;
    nul-bytes) head -c "$size" /dev/zero ;;
    random-bytes) entities; head -c "$size" /dev/urandom | tr -d '\032' ;;  # no Ctrl-Z to end it early
    one-token) entities; head -c "$size" /dev/zero | tr '\0' 'A' ;;
    one-line-in-a-vertex) entities; printf '0\nPOLYLINE\n0\nVERTEX\n10\n'; head -c "$size" /dev/zero | tr '\0' '7' ;;
    empty-polylines) entities; (yes 'POLYLINE SEQEND' || true) | head -c "$size"; printf '\nENDSEC\n' ;;
    tiny-polylines) polylines triangle 3 "$size" ;;
    collinear-1999) polylines collinear 1999 0 ;;
    collinear-1999-to-10MB) polylines collinear 1999 "$size" ;;
    zigzag-1999) polylines zigzag 1999 0 ;;
    zigzag-1999-to-10MB) polylines zigzag 1999 "$size" ;;
    star-1999) polylines star 1999 0 ;;
    star-1999-to-10MB) polylines star 1999 "$size" ;;
    crescent-1999) polylines crescent 1999 0 ;;
    crescent-1999-to-10MB) polylines crescent 1999 "$size" ;;
    esac
}

all=(blanks nul-bytes random-bytes one-token one-line-in-a-vertex empty-polylines tiny-polylines
       collinear-1999 collinear-1999-to-10MB zigzag-1999 zigzag-1999-to-10MB star-1999 star-1999-to-10MB
       crescent-1999 crescent-1999-to-10MB)
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("${all[@]}")
failed=0
for c in "${cases[@]}"; do
    make_case "$c" >"$work/in.dxf"
    bytes=$(stat -c %s "$work/in.dxf")
    start=$(date +%s.%N)
    rc=0
    (cd "$work" && timeout $((limit * 4)) "$prog" in.dxf out.dxf >stdout.txt) || rc=$?
    secs=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    lines=$(wc -l <"$work/stdout.txt")
    verdict=ok
    if [ "$rc" -eq 124 ]; then
        verdict="HANG (killed after $((limit * 4)) s)"
    elif [ "$rc" -ne 0 ] && { [ "$rc" -ne 1 ] || [ "$lines" -ne 1 ]; }; then
        verdict="BAD END (status $rc, $lines lines)"
    elif awk -v s="$secs" -v l="$limit" 'BEGIN { exit !(s > l) }'; then
        verdict="SLOW (over ${limit} s)"
    fi
    [ "$verdict" = ok ] || failed=1
    printf '%-24s %9d bytes  status %d  %6s s  %s  %s\n' "$c" "$bytes" "$rc" "$secs" "$verdict" \
        "$(tr -d '\r' <"$work/stdout.txt" | head -c 70)"
    rm -f "$work/out.dxf"
done
exit "$failed"
