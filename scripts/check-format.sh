#!/usr/bin/env bash
# Fails when any C++ source of the tree differs from its clang-format form (.clang-format at the top).
# With --fix, formats the sources in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t sources < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "The sources above differ from the project's format; run: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
