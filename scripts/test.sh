#!/usr/bin/env bash
# Installs, builds, checks the format and runs every test tier (unit, cli, sim, vm), then runs the unit and
# cli tiers once more in a build with AddressSanitizer and UndefinedBehaviorSanitizer, so
# memory and undefined-behaviour faults fail the run too, and once more in the 32-bit x86
# build (build-i386/, run through user-mode QEMU); the tests of side-by-side drive work run
# under ThreadSanitizer; last, a short run of every fuzz target.
#
# Each stage prints its wall-clock and processor time, and the run ends with a table of them.
# The extra builds make only what their tiers run, without the link-check twins (build/ links
# those), and carry line tables (-g1) as their debug information: enough for the sanitizers'
# stack traces, and a good part of their compile and link time less.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

# The processor time of every finished child of this shell, in seconds, into $children_seconds.
# `times` must run in this shell: in a subshell (a command substitution) its count of children
# would start at zero.
times_file="$(mktemp)"
trap 'rm -f "$times_file"' EXIT
children_seconds=0
count_children_seconds() {
  times >"$times_file"
  children_seconds="$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, "m"); sub("s", "", t[2]); s += t[1] * 60 + t[2] } }
    END { printf "%.0f", s }' "$times_file")"
}
stage_table=()
# stage <name> <command>...: runs one stage and records its wall-clock and processor time.
stage() {
  local name=$1
  shift
  local started=$SECONDS cpu_before
  count_children_seconds
  cpu_before=$children_seconds
  echo "== ${name}"
  "$@"
  count_children_seconds
  local wall=$((SECONDS - started)) cpu=$((children_seconds - cpu_before))
  echo "== ${name}: ${wall} s wall, ${cpu} s processor"
  stage_table+=("$(printf '%-26s %6d s wall %7d s processor' "$name" "$wall" "$cpu")")
}

# The program's build (scripts/build.sh, which treats a compiler warning as an error, as every
# build of the test command does), then the tests into the same build/.
stage "program (build.sh)" bash scripts/build.sh
stage "tests (build/)" cmake --build build --parallel "$jobs"
# One format for the whole tree: any difference from .clang-format fails the run.
stage "format" bash scripts/check-format.sh
stage "tiers (build/)" bash -c 'cd build && ctest --output-on-failure --parallel "$1" --timeout 600' _ "$jobs"

# The sanitizer tiers are unit and cli: the sim and vm programs are not built there.
stage "sanitizer build" bash -c 'cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DPELMORA_SANITIZE=ON -DPELMORA_BUILD_DEVICE_TESTS=OFF -DPELMORA_WERROR=ON &&
  cmake --build build-sanitize --parallel "$1"' _ "$jobs"
stage "sanitizer tiers" bash -c 'cd build-sanitize && ctest --output-on-failure --parallel "$1" --timeout 600 -L "unit|cli"' _ "$jobs"

# Drives are examined and identified side by side: the tests of that run once more under
# ThreadSanitizer. Only their programs and the libraries they link are built.
tsan_tests=(core_workers_test core_devicemanager_test device_finders_parallelscan_test
  device_finders_sgfinder_test device_finders_nvmefinder_test device_finders_discoveryscan_test)
run_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DPELMORA_SANITIZE_THREAD=ON -DPELMORA_WERROR=ON
  cmake --build build-tsan --parallel "$jobs" --target "${tsan_tests[@]}"
  for t in "${tsan_tests[@]}"; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "build-tsan/tests/$t"
  done
}
stage "ThreadSanitizer" run_tsan

stage "32-bit build" bash -c 'bash scripts/i386/prepare.sh &&
  cmake -S . -B build-i386 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i386-toolchain.cmake" -DPELMORA_LINK_CHECK=OFF -DPELMORA_WERROR=ON &&
  cmake --build build-i386 --parallel "$1"' _ "$jobs"
stage "32-bit tiers" bash -c 'cd build-i386 && ctest --output-on-failure --parallel "$1" --timeout 600 -L "unit|cli"' _ "$jobs"

# A short run of every fuzz target over its seeds (about a minute).
stage "fuzz (build and runs)" bash scripts/fuzz.sh -DPELMORA_WERROR=ON

echo "== stage times (wall clock, and processor time of the stage's programs; $jobs processors)"
printf '%s\n' "${stage_table[@]}"
