#!/usr/bin/env bash
# Installs every Debian package the build and all test tiers need.
# Safe to run again; needs root (or sudo) on Debian 12.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  # The linker the build uses where it is installed: it links the test programs several
  # times as fast as the default one.
  mold
  libboost-dev libboost-log-dev libboost-regex-dev libboost-date-time-dev
  libboost-filesystem-dev libboost-system-dev libboost-thread-dev libboost-random-dev
  libgtest-dev libgmock-dev googletest
  python3
  # The fuzz targets (scripts/fuzz.sh): clang and its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
  # The format check the test command runs first (scripts/check-format.sh).
  clang-format
  # The 32-bit x86 build (cmake/i386-toolchain.cmake): the compiler's 32-bit libraries and
  # user-mode QEMU to run its programs. Its Boost libraries come from scripts/i386/prepare.sh.
  g++-multilib qemu-user
  # The virtual-machine tier (scripts/vm/run-vm.py): QEMU, the initramfs tools, and the
  # reference disk tools that run beside the tool inside the machine.
  qemu-system-x86 busybox-static cpio smartmontools nvme-cli sg3-utils
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -q </dev/null
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
