#!/usr/bin/env bash
# Installs, builds and runs every test tier (unit, cli, sim, vm).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
