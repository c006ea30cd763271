#!/usr/bin/env bash
# Builds trifill and runs every test. Installs the Debian packages the tests
# need when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# man-db, dpkg-dev and file serve the package test (man -w, cpack's
# dependency list); python3 runs the model check and redraws the pictures.
packages=(cmake g++ make libgtest-dev libgmock-dev man-db dpkg-dev file python3 python3-ezdxf python3-shapely)
tools/need.sh "${packages[@]}"

cmake --workflow --preset test
