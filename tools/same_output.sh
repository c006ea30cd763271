#!/usr/bin/env bash
# Two builds of trifill side by side on the same drawings: for each drawing,
# by default and with xy, the standard output, the exit status and the
# output file must be the same byte for byte. Prints one line per
# difference and a count; status 1 when any differs.
#
#   tools/same_output.sh old_trifill new_trifill drawing.dxf...
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 old_trifill new_trifill drawing.dxf..." >&2; exit 2; }
old=$1
new=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
runs=0
differ=0
for d in "$@"; do
    for sw in "" xy; do
        for b in old new; do
            bin=$old
            [ "$b" = new ] && bin=$new
            # shellcheck disable=SC2086 # the switch is absent or one word
            "$bin" "$d" "$tmp/$b.dxf" $sw >"$tmp/$b.stdout" 2>/dev/null
            echo $? >"$tmp/$b.status"
            [ -e "$tmp/$b.dxf" ] || : >"$tmp/$b.dxf"
        done
        runs=$((runs + 1))
        for part in stdout status dxf; do
            if ! cmp -s "$tmp/old.$part" "$tmp/new.$part"; then
                echo "differs: $d ${sw:-(default)} $part"
                differ=$((differ + 1))
            fi
        done
        rm -f "$tmp/old.dxf" "$tmp/new.dxf"
    done
done
echo "$runs runs, $differ differences"
[ "$differ" -eq 0 ]
