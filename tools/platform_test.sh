#!/usr/bin/env bash
# Builds and tests trifill for one more platform, installing the Debian
# packages it needs when they are missing:
#   portable  this machine, with the integer extended arithmetic forced
#   aarch64   64-bit ARM Linux, the tests under qemu-user
#   i686      32-bit x86 Linux, where float expressions run on the x87
#   windows   Windows x86-64, under wine (tools/windows_check.sh)
#   tools/platform_test.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."

need() {
    tools/need.sh "$@"
}

preset() {
    cmake --preset "$1" > /dev/null
    cmake --build --preset "$1" -j4
    ctest --preset "$1" -j4
}

for target in "$@"; do
    echo "=== $target"
    case $target in
        portable) need cmake g++ make libgtest-dev python3; preset portable ;;
        aarch64) need cmake make googletest python3 g++-aarch64-linux-gnu qemu-user; preset aarch64 ;;
        i686) need cmake make googletest python3 g++-i686-linux-gnu; preset i686 ;;
        windows) need cmake make g++ libgtest-dev googletest python3 g++-mingw-w64-x86-64 wine64
                 tools/windows_check.sh ;;
        *) echo "unknown target $target" >&2; exit 2 ;;
    esac
done
