#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang in build-fuzz/ and runs each one briefly
# over its seeds (tests/fuzz/seeds/<target>/). Any crash, leak, sanitizer report or
# timeout fails the run, and so does a target without seeds; the input that caused a
# fault is kept in build-fuzz/findings/.
# FUZZ_SECONDS sets the time of each target (default 6); arguments go to CMake's configure step.
# The build carries line tables (-g1) as its debug information, enough for the sanitizers'
# stack traces.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-6}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DPELMORA_LINK_CHECK=OFF -DPELMORA_BUILD_TESTS=OFF -DPELMORA_FUZZ=ON "$@"
cmake --build build-fuzz --parallel "$(nproc)" --target pelmora_fuzzers

findings=build-fuzz/findings
mkdir -p "$findings"
failed=()
unseeded=()
# Every target the build makes (one per tests/fuzz/*_fuzz.cpp) runs; one without seeds fails
# the run rather than being passed over.
for source in tests/fuzz/*_fuzz.cpp; do
  target="$(basename "$source" _fuzz.cpp)"
  seeds="tests/fuzz/seeds/${target}"
  if [ -z "$(ls -A "$seeds" 2>/dev/null)" ]; then
    echo "== ${target}: no seeds in ${seeds}/" >&2
    unseeded+=("$target")
    continue
  fi
  corpus="$(mktemp -d)"
  echo "== fuzzing ${target} for ${seconds} s"
  # New inputs go to the scratch corpus; the seeds in the tree stay as they are.
  if ! "build-fuzz/tests/fuzz/${target}_fuzz" "$corpus" "$seeds" -max_total_time="$seconds" \
      -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/${target}-" \
      >"$findings/${target}.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$findings/${target}.log"
  else
    grep -E "^(Done|stat::number_of_executed_units)" "$findings/${target}.log" || true
  fi
  rm -rf "$corpus"
done
status=0
if [ "${#unseeded[@]}" -gt 0 ]; then
  echo "fuzz targets without seeds (add inputs to tests/fuzz/seeds/<target>/): ${unseeded[*]}" >&2
  status=1
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $findings)" >&2
  status=1
fi
exit "$status"
