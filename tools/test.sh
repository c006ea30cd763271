#!/usr/bin/env bash
# Builds trifill and runs every test. Installs the Debian packages the tests
# need when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# man-db, dpkg-dev and file serve the package test (man -w, cpack's
# dependency list); python3 runs the model check and redraws the pictures.
packages=(cmake g++ make libgtest-dev libgmock-dev man-db dpkg-dev file python3 python3-ezdxf python3-shapely)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake --workflow --preset test
