#!/usr/bin/env bash
# Installs, builds, checks the format and runs every test tier (unit, cli, sim, vm), then runs the unit and
# cli tiers once more in a build with AddressSanitizer and UndefinedBehaviorSanitizer, so
# memory and undefined-behaviour faults fail the run too, and once more in the 32-bit x86
# build (build-i386/, run through user-mode QEMU); the tests of side-by-side drive work run
# under ThreadSanitizer; last, a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
# The program's build (scripts/build.sh, which treats a compiler warning as an error, as every
# build of the test command does), then the tests into the same build/.
bash scripts/build.sh
cmake --build build --parallel "$(nproc)"
# One format for the whole tree: any difference from .clang-format fails the run.
bash scripts/check-format.sh
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON -DPELMORA_WERROR=ON
cmake --build build-sanitize --parallel "$(nproc)"
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -L "unit|cli")

# Drives are examined and identified side by side: the tests of that run once more under
# ThreadSanitizer. Only their programs and the libraries they link are built: some four to
# five minutes of compiling on 8 busy cores without a compiler cache; the tests take seconds.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_SANITIZE_THREAD=ON -DPELMORA_WERROR=ON
tsan_tests=(core_workers_test core_devicemanager_test device_finders_parallelscan_test
  device_finders_sgfinder_test device_finders_nvmefinder_test device_finders_discoveryscan_test)
cmake --build build-tsan --parallel "$(nproc)" --target "${tsan_tests[@]}"
for t in "${tsan_tests[@]}"; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "build-tsan/tests/$t"
done

bash scripts/i386/prepare.sh
cmake -S . -B build-i386 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i386-toolchain.cmake" -DPELMORA_WERROR=ON
cmake --build build-i386 --parallel "$(nproc)"
(cd build-i386 && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -L "unit|cli")

# A short run of every fuzz target over its seeds (about a minute).
bash scripts/fuzz.sh -DPELMORA_WERROR=ON
