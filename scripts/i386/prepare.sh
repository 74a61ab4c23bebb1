#!/usr/bin/env bash
# Fetches the 32-bit x86 (i386) libraries the i386 build links against and unpacks them into a
# folder, without installing them: Debian's amd64 and i386 Boost development packages cannot be
# installed side by side. The build takes Boost's headers from the amd64 packages (the same
# files) and the i386 shared libraries, with their development links, from the folder.
#
# The folder is $PELMORA_I386_LIBS (default /var/cache/pelmora-i386); the libraries end up in
# its lib/ folder, which cmake/i386-toolchain.cmake expects. Safe to run again: once the folder
# holds the packages it does nothing. Reads no standard input; needs root (or sudo) the first
# time, to add the i386 architecture to the package lists.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

CACHE="${PELMORA_I386_LIBS:-/var/cache/pelmora-i386}"
BOOST_VERSION=1.74
# Every Boost library the tree links, and the ones they need at run time.
COMPONENTS=(log regex thread filesystem date-time atomic chrono system random)

PACKAGES=(libicu72)
for c in "${COMPONENTS[@]}"; do
  PACKAGES+=("libboost-${c}${BOOST_VERSION}.0" "libboost-${c}${BOOST_VERSION}-dev")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

stamp="$CACHE/packages.txt"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${PACKAGES[*]}" ] && [ -d "$CACHE/lib" ]; then
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
if ! apt-cache show "libicu72:i386" >/dev/null 2>&1; then
  $SUDO apt-get update -q </dev/null >/dev/null
fi

$SUDO mkdir -p "$CACHE"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The files are only unpacked, never installed: no need for apt's unprivileged download user,
# which could not write to this private folder.
(cd "$work" && apt-get download -q -o APT::Sandbox::User="$(id -un)" "${PACKAGES[@]/%/:i386}" </dev/null >/dev/null)

$SUDO rm -rf "$CACHE/root" "$CACHE/lib" "$stamp"
for deb in "$work"/*.deb; do
  $SUDO dpkg -x "$deb" "$CACHE/root"
done
$SUDO ln -s root/usr/lib/i386-linux-gnu "$CACHE/lib"
for c in "${COMPONENTS[@]}"; do
  lib="libboost_${c//-/_}.so"
  if [ ! -e "$CACHE/lib/$lib" ]; then
    echo "prepare.sh: $lib missing after unpacking the i386 packages" >&2
    exit 1
  fi
done
echo "${PACKAGES[*]}" | $SUDO tee "$stamp" >/dev/null
