#!/usr/bin/env bash
# Builds the Debian package, installs it into this machine, runs the
# installed trifill from PATH on the sample drawing, finds its manual page,
# then removes the package again, also when a check fails.
#
#   package_test.sh BUILD_DIR SOURCE_DIR BUILT_TRIFILL
#
# Ends with 77 (skipped) where installing would need root or could clobber a
# trifill that is already on the machine.
set -euo pipefail
build=$1
source=$2
built=$3
skip=77

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit $skip
fi
for tool in dpkg dpkg-deb cpack man flock; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing"
        exit $skip
    fi
done

# One package test at a time on this machine: a second one would remove the
# package under the first.
exec 9>/var/lock/trifill-package-test.lock
flock 9

if dpkg-query -W -f='${Status}' trifill 2>/dev/null | grep -q "ok installed"; then
    echo "skipped: a trifill package is installed already and stays as it is"
    exit $skip
fi
for f in /usr/bin/trifill /usr/share/man/man1/trifill.1 /usr/share/man/man1/trifill.1.gz; do
    if [ -e "$f" ]; then
        echo "skipped: $f exists and would be overwritten"
        exit $skip
    fi
done

work=$(mktemp -d)
installed=0
cleanup() {
    if [ $installed -eq 1 ]; then
        dpkg_retry -r trifill >/dev/null || echo "could not remove the trifill package"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# dpkg refuses to run while another dpkg or apt holds its lock: wait a while.
dpkg_retry() {
    local i
    for i in $(seq 1 30); do
        if dpkg "$@" 2>"$work/dpkg.err"; then
            return 0
        fi
        grep -q "lock" "$work/dpkg.err" || break
        sleep 2
    done
    cat "$work/dpkg.err" >&2
    return 1
}

fail() {
    echo "FAIL: $*"
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(echo "$work"/pkg/trifill_*.deb)
[ -f "$deb" ] || fail "no .deb in $work/pkg"

[ "$(dpkg-deb -f "$deb" Package)" = trifill ] || fail "package name"
dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "Depends lacks libc6: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Maintainer | grep -Eq '^[^<>]+ <[^<> ]+@[^<> ]+>$' || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
# One version for the package, the program and its manual page.
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
[ "$("$built" --version)" = "trifill $upstream" ] || fail "the program's version is not the package's $upstream"

installed=1
dpkg_retry -i "$deb" >/dev/null || fail "dpkg -i $deb"
dpkg-query -W -f='${Status}' trifill | grep -q "ok installed" || fail "trifill is not installed"

# The program on PATH is the packaged one, and converts the sample exactly as
# the program built here does.
[ "$(command -v trifill)" = /usr/bin/trifill ] || fail "trifill on PATH is $(command -v trifill || echo nothing)"
cp "$source/examples/site-plan.dxf" "$work/"
(cd "$work" && trifill site-plan site-faces) || fail "trifill site-plan site-faces ended with status $?"
[ -s "$work/site-faces.dxf" ] || fail "no site-faces.dxf"
grep -q "3DFACE" "$work/site-faces.dxf" || fail "site-faces.dxf holds no face"
(cd "$work" && "$built" site-plan expected) || fail "the built trifill failed on the sample"
cmp "$work/site-faces.dxf" "$work/expected.dxf" || fail "installed and built trifill differ"
set +e
usage=$(trifill)
status=$?
set -e
[ $status -eq 1 ] || fail "trifill without names ended with status $status"
[ "$usage" = $'Usage: infile[.dxf] outfile[.dxf] [xy]\r\n\r' ] || fail "usage text: $usage"

# The manual page is found by name, belongs to the package and renders.
page=$(man -w trifill) || fail "man -w trifill finds no page"
dpkg -S "$page" | grep -q "^trifill:" || fail "$page is not the package's"
MANWIDTH=80 man trifill 2>/dev/null | grep -q "trifill - fill the polylines" || fail "man trifill does not render"

MANWIDTH=80 man trifill 2>/dev/null | grep -q "trifill $upstream" || fail "the manual page is not of version $upstream"
# The licence and the changelogs, where Debian keeps them.
doc=/usr/share/doc/trifill
grep -q "^License: Expat" "$doc/copyright" || fail "$doc/copyright names no licence"
cmp -s <(tail -n +5 "$source/LICENSE") <(sed -n '/^ Permission/,$p' "$doc/copyright" | sed 's/^ \.$//; s/^ //') ||
    fail "$doc/copyright does not hold the licence of LICENSE"
zcat "$doc/changelog.Debian.gz" | head -1 | grep -q "^trifill ($version)" || fail "changelog.Debian.gz does not start with $version"
zcmp "$doc/changelog.gz" "$source/CHANGELOG.md" || fail "changelog.gz is not CHANGELOG.md"

# Removing the package leaves nothing of it behind.
installed=0
dpkg_retry -r trifill >/dev/null || fail "dpkg -r trifill"
[ ! -e /usr/bin/trifill ] || fail "/usr/bin/trifill is still there"
[ ! -e "$page" ] || fail "$page is still there"
dpkg-query -W -f='${Status}' trifill 2>/dev/null | grep -q "ok installed" && fail "trifill is still installed"
echo "package installed, ran, showed its manual page and was removed"
