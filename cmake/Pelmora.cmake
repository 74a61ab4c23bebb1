# Helpers shared by the area CMake files.

# pelmora_owns_headers(<target> <dir>...)
# Records that the headers below the given directories (relative to the calling
# CMakeLists.txt) belong to <target>, so that test programs can link what they include.
function(pelmora_owns_headers target)
  foreach(d ${ARGN})
    get_filename_component(abs ${d} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    set_property(GLOBAL APPEND PROPERTY PELMORA_HEADER_OWNERS "${rel}=${target}")
  endforeach()
endfunction()

# pelmora_link(<target> [PUBLIC <lib>...] [PRIVATE <lib>...])
# Links a library of the kit: PUBLIC names the libraries whose headers the library's own
# headers include, PRIVATE those only its sources include. A missing edge must fail the
# build, yet in a link of static libraries it hides behind whatever the program links
# after it. So a shared twin of each static library is linked as well, from the same
# objects, against the twins of the libraries it names and with no symbol left undefined:
# it links only if the library names every library it calls. A build of shared libraries
# (BUILD_SHARED_LIBS) makes the same check on the libraries themselves. Neither runs under
# the sanitizers, whose run-time symbols only the program itself provides.
function(pelmora_link target)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(PELMORA_SANITIZE OR PELMORA_SANITIZE_THREAD OR NOT PELMORA_LINK_CHECK)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
    return()
  endif()
  set(twin ${target}_link_check)
  add_library(${twin} SHARED $<TARGET_OBJECTS:${target}>)
  set_target_properties(${twin} PROPERTIES LINKER_LANGUAGE CXX)
  # Only the link matters: the twin carries no debug information.
  target_link_options(${twin} PRIVATE LINKER:--no-undefined LINKER:--strip-all)
  foreach(scope PUBLIC PRIVATE)
    set(libs)
    foreach(lib ${ARG_${scope}})
      list(APPEND libs "$<IF:$<TARGET_EXISTS:${lib}_link_check>,${lib}_link_check,${lib}>")
    endforeach()
    target_link_libraries(${twin} ${scope} ${libs})
  endforeach()
endfunction()

# pelmora_unity(<target>)
# Compiles a kit library's sources in unity batches (PELMORA_UNITY, top CMakeLists.txt).
function(pelmora_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${PELMORA_UNITY}
                                             UNITY_BUILD_BATCH_SIZE ${PELMORA_UNITY_BATCH_SIZE})
endfunction()

# pelmora_area_library(<target> DIRS <dir>... [PUBLIC <lib>...] [PRIVATE <lib>...])
# Builds one library from every .cpp file below the given directories (relative to the
# calling CMakeLists.txt), so adding a source file needs no edit here, and links it as
# pelmora_link does. The library is static unless BUILD_SHARED_LIBS is set.
function(pelmora_area_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # An area with no sources yet still builds as an (empty) library others can link.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${placeholder} "// No sources in this area yet.\n")
    set(srcs ${placeholder})
  endif()
  add_library(${target} ${srcs})
  pelmora_unity(${target})
  pelmora_link(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  pelmora_owns_headers(${target} ${ARG_DIRS})
endfunction()

# pelmora_included_libraries(<out> <source>)
# The libraries owning the project headers <source> includes, directly or through the
# test helpers' own headers below tests/.
function(pelmora_included_libraries out source)
  get_property(owners GLOBAL PROPERTY PELMORA_HEADER_OWNERS)
  set(libs)
  set(seen)
  set(queue ${source})
  while(queue)
    list(POP_FRONT queue file)
    if(file IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${file})
    # A change to a file's includes changes what its program links.
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      if(header MATCHES "^tests/" AND EXISTS ${CMAKE_SOURCE_DIR}/${header})
        list(APPEND queue ${CMAKE_SOURCE_DIR}/${header})
        continue()
      elseif(EXISTS ${dir}/${header})
        list(APPEND queue ${dir}/${header})
        continue()
      endif()
      foreach(owner ${owners})
        string(REGEX MATCH "^([^=]+)=(.+)$" _ "${owner}")
        string(FIND "${header}" "${CMAKE_MATCH_1}/" at)
        if(at EQUAL 0)
          list(APPEND libs ${CMAKE_MATCH_2})
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES libs)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# pelmora_test_precompiled_header(<test program>)
# Every test program reads GoogleTest's header and the standard library's most used ones from
# one precompiled header (PELMORA_TEST_PCH), built once by a stand-in program compiled with the
# test programs' own options, as a precompiled header must be. Only headers that no kit
# setting changes go in: a test program's Boost macros depend on what it links.
function(pelmora_test_precompiled_header exe)
  if(NOT PELMORA_TEST_PCH)
    return()
  endif()
  if(NOT TARGET pelmora_test_pch)
    set(stub ${CMAKE_BINARY_DIR}/pelmora_test_pch.cpp)
    file(WRITE ${stub} "int main() { return 0; }\n")
    add_executable(pelmora_test_pch ${stub})
    target_compile_options(pelmora_test_pch PRIVATE ${PELMORA_TEST_COMPILE_OPTIONS})
    target_compile_definitions(pelmora_test_pch PRIVATE
      PELMORA_BIN="$<TARGET_FILE:pelmora>"
      PELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(pelmora_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(pelmora_test_pch PRIVATE
      <gtest/gtest.h> <functional> <map> <memory> <sstream> <string> <vector>)
  endif()
  target_precompile_headers(${exe} REUSE_FROM pelmora_test_pch)
endfunction()

# pelmora_test_dir(<dir> LABEL <label>)
# One test program per *_test.cpp file in <dir>, linked against the libraries whose headers
# it includes, each test case registered with CTest under the tier label.
function(pelmora_test_dir dir)
  cmake_parse_arguments(ARG "" "LABEL" "" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(t ${tests})
    get_filename_component(name ${t} NAME_WE)
    set(exe "${prefix}_${name}")
    add_executable(${exe} ${t})
    target_compile_options(${exe} PRIVATE ${PELMORA_TEST_COMPILE_OPTIONS})
    pelmora_test_precompiled_header(${exe})
    pelmora_included_libraries(kit_libs ${t})
    if(ARG_LABEL STREQUAL "unit")
      # Unit tests run without the host: fixed answers to the system's questions, and no
      # program of the host started (tests/support/HostlessTests.h).
      set(test_main pelmora_unit_main)
    else()
      set(test_main GTest::gtest_main)
    endif()
    target_link_libraries(${exe} PRIVATE ${kit_libs}
      GTest::gmock ${test_main} Boost::filesystem Boost::regex Boost::date_time
      Threads::Threads ${CMAKE_DL_LIBS})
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
