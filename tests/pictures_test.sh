#!/usr/bin/env bash
# The README's pictures are those the script draws from the sample today:
# redraws them with the built program and compares.
#
#   pictures_test.sh SOURCE_DIR BUILT_TRIFILL
set -euo pipefail
source=$1
built=$2
if [ ! -x /usr/bin/python3 ]; then
    echo "skipped: python3 is missing"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$source/doc/make_pictures.py" --trifill "$built" \
    "$source/examples/site-plan.dxf" "$work/site-plan"
/usr/bin/python3 "$source/doc/make_pictures.py" --trifill "$built" --all \
    "$source/examples/floor-plan.dxf" "$work/floor-plan"
for name in site-plan floor-plan; do
    for side in before after; do
        cmp "$work/$name-$side.svg" "$source/doc/$name-$side.svg" ||
            { echo "doc/$name-$side.svg is stale: run doc/make_pictures.py"; exit 1; }
    done
done
