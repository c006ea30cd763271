#!/usr/bin/env bash
# Runs clang-tidy with the project's configuration over the given folders
# (src, tests, bench and fuzz when none is given), on the compile database of
# the release build, and counts the warnings per file and per check. Fails
# when there is any warning.
#
#   tools/tidy.sh [FOLDER...]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/need.sh clang-tidy cmake
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
[ $# -gt 0 ] || set -- src tests bench fuzz
pattern="$PWD/($(IFS='|'; echo "$*"))/"

# A header included by several sources reports the same warning each time:
# each is counted once.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p build/release -j "${JOBS:-6}" -quiet "$pattern" 2>/dev/null |
    sed 's/\x1b\[[0-9;]*m//g' | grep ': warning: ' | sed "s#^$PWD/##" | sort -u > "$log" || true

cat "$log"
echo "=== per file"
sed 's/:.*//' "$log" | sort | uniq -c | sort -rn
echo "=== per check"
sed 's/.*\[\(.*\)\]$/\1/' "$log" | sort | uniq -c | sort -rn
echo "=== $(wc -l < "$log") warnings in $*"
[ ! -s "$log" ]
