#!/usr/bin/env bash
# Builds trifill for Windows x86-64 with mingw-w64 and checks it under wine:
# the unit tests, the model digest and the exact-model check of the Windows
# build; the end-to-end tests of the Linux build run against the Windows
# program; and every bundled example converts to the same bytes as with the
# Linux build, with lines ending in CR LF (never CR CR LF).
#   tools/windows_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEDEBUG=-all
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
# The server needs the prefix's folder to exist; on a first run it does not.
mkdir -p "${WINEPREFIX:-$HOME/.wine}"
"$wineserver" -p 60  # one server for all the runs below, started before they race to start it
trap '"$wineserver" -k || true' EXIT
"$wine" cmd /c exit > /dev/null 2>&1 || true  # makes the prefix on a first run

cmake --preset windows > /dev/null
cmake --build --preset windows -j4
ctest --preset windows -j4

# The Linux end-to-end tests, run against the Windows program. All but
# NameCompletion: one of its cases writes "plan." and expects it opened by
# that name, while Windows drops a name's trailing dot and opens "plan".
# And FullDiskIsAFailure: /dev/full is a Linux device, which the Windows
# program takes for a plain file's name; it writes a temporary beside it,
# never sees the disk full, and fails only at the rename at the end.
mkdir -p build/windows-e2e
cat > build/windows-e2e/run-trifill <<WRAP
#!/bin/sh
exec "$wine" "$PWD/build/windows/trifill.exe" "\$@"
WRAP
chmod +x build/windows-e2e/run-trifill
cmake -S . -B build/windows-e2e -DCMAKE_BUILD_TYPE=Release \
    -DTRIFILL_E2E_PROGRAM="$PWD/build/windows-e2e/run-trifill" > /dev/null
cmake --build build/windows-e2e -j4 --target e2e_tests trifill
ctest --test-dir build/windows-e2e -j4 -R '^E2e\.' -E '^E2e\.(NameCompletion|FullDiskIsAFailure)$' --output-on-failure

# The examples, converted by both builds, with and without the switch.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; "$wineserver" -k || true' EXIT
failed=0
for f in examples/*.dxf; do
    for sw in "" xy; do
        name=$(basename "$f" .dxf)$sw
        build/windows-e2e/trifill "$f" "$tmp/$name-linux.dxf" $sw
        "$wine" build/windows/trifill.exe "$f" "$tmp/$name-windows.dxf" $sw
        if ! cmp -s "$tmp/$name-linux.dxf" "$tmp/$name-windows.dxf"; then
            echo "FAIL: $f $sw: the Windows output differs"; failed=1
        elif grep -q $'\r\r' "$tmp/$name-windows.dxf"; then
            echo "FAIL: $f $sw: CR CR LF in the Windows output"; failed=1
        else
            echo "ok: $f $sw: $(wc -l < "$tmp/$name-windows.dxf") lines, identical, CR LF"
        fi
    done
done
exit $failed
