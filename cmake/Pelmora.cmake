# Helpers shared by the area CMake files.

# pelmora_area_library(<target> <dir>... [DEPS <lib>...])
# Builds one library from every .cpp file below the given directories (relative to the
# calling CMakeLists.txt), so adding a source file needs no edit here.
function(pelmora_area_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # An area with no sources yet still links as a (empty) static library, so the
    # program's link group can name every area.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${placeholder} "// No sources in this area yet.\n")
    set(srcs ${placeholder})
  endif()
  add_library(${target} STATIC ${srcs})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# pelmora_test_dir(<dir> LABEL <label>)
# One test program per *_test.cpp file in <dir>, linked against the whole kit, the
# command-line framework and the tool's features, each test case registered with CTest under the tier label.
function(pelmora_test_dir dir)
  cmake_parse_arguments(ARG "" "LABEL" "" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(t ${tests})
    get_filename_component(name ${t} NAME_WE)
    set(exe "${prefix}_${name}")
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE pelmora_tool pelmora_kit cli_framework
      GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${exe} PRIVATE
      PELMORA_BIN="$<TARGET_FILE:pelmora>"
      PELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(NOT ARG_LABEL STREQUAL "unit")
      # Tiers that run the built program need it built first.
      add_dependencies(${exe} pelmora)
    endif()
    set(props LABELS ${ARG_LABEL})
    if(ARG_LABEL STREQUAL "cli" OR ARG_LABEL STREQUAL "sim")
      # The program looks for user-space driver nodes in one fixed system folder, which the
      # simulated drives populate: runs of the program never overlap with them.
      list(APPEND props RESOURCE_LOCK vomu)
    endif()
    gtest_discover_tests(${exe} PROPERTIES ${props} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
