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
  if(srcs)
    add_library(${target} STATIC ${srcs})
  else()
    add_library(${target} INTERFACE)
  endif()
  if(srcs)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# pelmora_test_dir(LABEL <label> LIBS <lib>... [DIR <dir>])
# One test program per *_test.cpp file in the calling directory (or DIR), each test case
# registered with CTest under the given tier label.
function(pelmora_test_dir)
  cmake_parse_arguments(ARG "" "LABEL;DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${ARG_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(t ${tests})
    get_filename_component(name ${t} NAME_WE)
    set(exe "${prefix}_${name}")
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${exe} PRIVATE
      PELMORA_BIN="$<TARGET_FILE:pelmora>"
      PELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_dependencies(${exe} pelmora)
    gtest_discover_tests(${exe} PROPERTIES LABELS ${ARG_LABEL} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
