#!/usr/bin/env bash
# Installs, builds and runs every test tier (unit, cli, sim, vm), then runs the unit and
# cli tiers once more in a build with AddressSanitizer and UndefinedBehaviorSanitizer, so
# memory and undefined-behaviour faults fail the run too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON
cmake --build build-sanitize --parallel "$(nproc)"
cd build-sanitize
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -L "unit|cli"
cd ..

# A short run of every fuzz target over its seeds (about a minute).
bash scripts/fuzz.sh
