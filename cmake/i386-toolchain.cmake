# Builds the tree for 32-bit x86 (i386) on an x86-64 Debian host and runs its programs through
# user-mode QEMU, since the host kernel may not execute i386 programs:
#
#   bash scripts/i386/prepare.sh
#   cmake -S . -B build-i386 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386-toolchain.cmake
#
# The compiler is the host's with -m32 (g++-multilib). Boost's headers are the host's; its i386
# shared libraries come from the folder scripts/i386/prepare.sh unpacks them into
# ($PELMORA_I386_LIBS, default /var/cache/pelmora-i386), and the programs find them there at run
# time through the emulator's LD_LIBRARY_PATH. GoogleTest is built from its Debian sources.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

if(DEFINED ENV{PELMORA_I386_LIBS})
  set(PELMORA_I386_ROOT "$ENV{PELMORA_I386_LIBS}" CACHE PATH "Folder of the unpacked i386 libraries")
else()
  set(PELMORA_I386_ROOT /var/cache/pelmora-i386 CACHE PATH "Folder of the unpacked i386 libraries")
endif()
set(PELMORA_I386_LIBRARY_DIR "${PELMORA_I386_ROOT}/lib")

set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-m32 -Wl,-rpath-link,${PELMORA_I386_LIBRARY_DIR}")
endforeach()

# Boost found by its libraries' names in the folder, not through the host's (x86-64) CMake
# package files.
set(Boost_NO_BOOST_CMAKE ON)
set(Boost_NO_SYSTEM_PATHS ON)
set(BOOST_INCLUDEDIR /usr/include)
set(BOOST_LIBRARYDIR "${PELMORA_I386_LIBRARY_DIR}")

set(PELMORA_GTEST_SOURCE_DIR /usr/src/googletest)

# CTest, test discovery and the tests that start the built program run i386 programs with this.
find_program(PELMORA_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${PELMORA_QEMU_I386};-L;/;-E;LD_LIBRARY_PATH=${PELMORA_I386_LIBRARY_DIR}")
