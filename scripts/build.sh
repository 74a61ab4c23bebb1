#!/usr/bin/env bash
# Installs what the build needs, configures build/ and builds the program (build/tool/pelmora),
# all that running it needs, the virtual machine of scripts/vm/run-vm.py included. The test
# command (scripts/test.sh) builds the tests into the same configuration of build/: compiler
# warnings are errors in both, so neither command undoes the other's work. Arguments go to
# CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON "$@"
cmake --build build --parallel "$(nproc)" --target pelmora
