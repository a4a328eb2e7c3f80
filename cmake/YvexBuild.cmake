# Build helpers shared by every subsystem folder.
#
#   yvex_portable_library(NAME SOURCES ... [DEPS ...])
#       Code that decodes outside bytes or is otherwise platform-free. Includes no
#       Windows header; built in both trees, so it runs under the sanitizers natively.
#   yvex_windows_library(NAME SOURCES ... [DEPS ...] [CLIENT] [SYSLIBS ...])
#       Windows-only code. CLIENT links it into YvexClient.
#   yvex_test(NAME SOURCES ... [DEPS ...] [WINDOWS_ONLY] [NATIVE_ONLY]
#             [ENVIRONMENT k=v ...] [TIMEOUT seconds] [RESOURCE_LOCK name ...])
#       One test program = one CTest entry. Windows tests run under Wine through the
#       cross-compiling emulator; the test command prepares Wine, Xvfb and sound. A test
#       of portable code (neither flag) runs in the native tree (see below).
#   yvex_tool(NAME SOURCES ... [DEPS ...])
#       Native command-line program of the project (data builder, stand-in server).

set(YVEX_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(YVEX_ROOT ${YVEX_ROOT} ABSOLUTE)

if(WIN32)
  set(YVEX_WINDOWS ON)
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
  # Ship no MinGW runtime DLLs: everything links statically.
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  set(YVEX_WINDOWS OFF)
  if(YVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# libFuzzer comes with clang: a sanitized native tree built by clang has fuzz targets. Their
# libraries carry libFuzzer's coverage instrumentation (the sanitizer runtime's empty hooks
# take it in the test programs) and are optimised a little, as fuzzing wants many runs a
# second; the tests' own code keeps the Debug build.
set(YVEX_FUZZ OFF)
set(YVEX_FUZZ_LIBRARY_FLAGS)
if(NOT YVEX_WINDOWS AND YVEX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(YVEX_FUZZ ON)
  set(YVEX_FUZZ_LIBRARY_FLAGS -fsanitize=fuzzer-no-link -O1)
endif()

# Every warning is an error, in both trees: a new warning fails the build. A compiler's
# false positive is silenced where it stands, with a comment giving the reason.
option(YVEX_WERROR "Treat compiler warnings as errors" ON)
set(YVEX_WARNING_FLAGS -Wall -Wextra)
if(YVEX_WERROR)
  list(APPEND YVEX_WARNING_FLAGS -Werror)
endif()
add_compile_options(${YVEX_WARNING_FLAGS})
# Line tables only: enough for backtraces, sanitizer reports and stepping by line, while
# full debug info in every statically linked test program made the two build trees
# several gigabytes large.
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
include_directories(${YVEX_ROOT})

# Precompiled headers. Nearly every Windows source pulls in windows.h and the Direct3D
# headers, and every test GoogleTest: parsing them took most of each compile. Each kind
# of target reuses one header precompiled once per tree:
#   windows       - Windows libraries: the system, Direct3D/D3DX and standard headers;
#   windows_test  - Windows-only tests and their fixtures: the same and GoogleTest;
#   test          - tests of the portable modules: GoogleTest and the standard headers.
# Portable libraries are left alone: no Windows header may reach them. The Windows
# headers come in through core/services/WindowsHeaders.h, as in every Windows source, so a file
# sees the same names with the precompiled header and without it (YVEX_PCH=OFF).
option(YVEX_PCH "Reuse precompiled headers across targets" ON)
set(YVEX_PCH_STD <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <cmath> <algorithm>
    <functional> <map> <memory> <string> <vector> <fstream> <sstream>)
set(YVEX_PCH_WINDOWS ${YVEX_ROOT}/core/services/WindowsHeaders.h <d3d9.h> <d3dx9.h>)
set(YVEX_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# Test code of the Windows tree is compiled with light optimisation and no debug
# information: code generation took most of every test source's compile (GoogleTest's
# assertions expand into much code), while the programs under test, the client and the
# libraries, keep their optimised build with line tables. A Windows test program is never
# stepped through under Wine, where the debugger is switched off. Measured on one core
# for one test program: -O1 -g0 compiles a fifth faster than -O2 -g1 and links as fast;
# -O0 compiles as fast as -O1 but its many out-of-line template copies make every link
# four times slower. The native tree's tests keep their line tables for the sanitizers'
# reports.
set(YVEX_TEST_CODE_OPTIONS)
if(YVEX_WINDOWS)
  set(YVEX_TEST_CODE_OPTIONS -O1 -g0)
endif()

# yvex_test_code(TARGET): the target is test code (see above).
function(yvex_test_code target)
  if(YVEX_TEST_CODE_OPTIONS)
    target_compile_options(${target} PRIVATE ${YVEX_TEST_CODE_OPTIONS})
  endif()
endfunction()

function(yvex_pch_host name)
  add_library(yvex_pch_${name} OBJECT EXCLUDE_FROM_ALL ${YVEX_ROOT}/cmake/pch/PchHost.cpp)
  target_precompile_headers(yvex_pch_${name} PRIVATE ${ARGN})
endfunction()

if(YVEX_PCH)
  if(YVEX_WINDOWS)
    yvex_pch_host(windows ${YVEX_PCH_WINDOWS} ${YVEX_PCH_STD})
    yvex_pch_host(windows_test ${YVEX_PCH_WINDOWS} ${YVEX_PCH_STD} ${YVEX_PCH_GTEST})
    target_link_libraries(yvex_pch_windows_test PRIVATE GTest::gtest GTest::gmock)
    yvex_test_code(yvex_pch_windows_test)
  endif()
  yvex_pch_host(test ${YVEX_PCH_STD} ${YVEX_PCH_GTEST})
  target_link_libraries(yvex_pch_test PRIVATE GTest::gtest GTest::gmock)
  yvex_test_code(yvex_pch_test)
endif()

# yvex_use_pch(TARGET KIND): the target's sources start from that kind's header.
function(yvex_use_pch target kind)
  if(YVEX_PCH AND TARGET yvex_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM yvex_pch_${kind})
  endif()
endfunction()

# Unity builds: the sources of a library or a test program are compiled in batches, each
# batch one translation unit, so the project headers that most of them share (the
# application, the scene, the interface) are parsed, and the templates they share
# instantiated, once per batch instead of once per file. A source that cannot share a
# batch (file-scope names of its own that clash with another's) is marked
# SKIP_UNITY_BUILD_INCLUSION beside its library or program.
option(YVEX_UNITY "Compile the sources of libraries and test programs in batches (unity build)" ON)
set(YVEX_UNITY_BATCH 8 CACHE STRING "Sources per batch of a unity build")

function(yvex_use_unity target)
  if(YVEX_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${YVEX_UNITY_BATCH})
  endif()
endfunction()

define_property(GLOBAL PROPERTY YVEX_CLIENT_LIBS BRIEF_DOCS "libraries of YvexClient" FULL_DOCS "x")

function(yvex_portable_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_compile_options(${name} PRIVATE ${YVEX_FUZZ_LIBRARY_FLAGS})
  yvex_use_unity(${name})
  # The fuzz targets take a listed source from its library (yvex_finish_fuzz).
  foreach(src ${A_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    set_property(GLOBAL PROPERTY "YVEX_LIBRARY_SOURCE:${abs}" ${name})
  endforeach()
endfunction()

function(yvex_windows_library name)
  cmake_parse_arguments(A "CLIENT" "" "SOURCES;DEPS;SYSLIBS" ${ARGN})
  if(NOT YVEX_WINDOWS)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_SYSLIBS})
  yvex_use_pch(${name} windows)
  yvex_use_unity(${name})
  if(A_CLIENT)
    set_property(GLOBAL APPEND PROPERTY YVEX_CLIENT_LIBS ${name})
  endif()
endfunction()

# yvex_test_locks(TEST LOCK ...): what the test must hold while it runs. "display" (full-
# screen devices, X input) is one of the display slots that scripts/with-test-env.sh
# prepares, each its own Xvfb, Wine prefix and wineserver, so tests that own a display run
# side by side, one to a slot. "debug-trace" (windows of the class the client's trace looks
# for) takes a slot too: a window is found only within its own wineserver, so two such
# programs on two slots never see each other's. Any other name is a plain lock.
function(yvex_test_locks test)
  set(locks ${ARGN})
  if("display" IN_LIST locks OR "debug-trace" IN_LIST locks)
    list(REMOVE_ITEM locks display debug-trace)
    set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "display:1")
  endif()
  if(locks)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()

# A test of portable code (neither WINDOWS_ONLY nor NATIVE_ONLY) runs in the native tree,
# under AddressSanitizer and UndefinedBehaviorSanitizer, which find more than a plain run.
# The Windows tree builds the same portable libraries into the client, and the wire records
# check their sizes when they compile, so a second compile and run of every portable test
# under Wine only repeated it at a third of the Windows build. YVEX_PORTABLE_TESTS_UNDER_WINE
# builds and runs them in the Windows tree as well, for a look at the MinGW side alone
# (its 32-bit long, its C and C++ libraries).
option(YVEX_PORTABLE_TESTS_UNDER_WINE "Also build and run the portable tests in the Windows tree" OFF)

function(yvex_test name)
  cmake_parse_arguments(A "WINDOWS_ONLY;NATIVE_ONLY;NO_GTEST_MAIN" "TIMEOUT"
                        "SOURCES;DEPS;ENVIRONMENT;RESOURCE_LOCK;LABELS" ${ARGN})
  if(A_WINDOWS_ONLY AND NOT YVEX_WINDOWS)
    return()
  endif()
  if(A_NATIVE_ONLY AND YVEX_WINDOWS)
    return()
  endif()
  if(NOT A_WINDOWS_ONLY AND NOT A_NATIVE_ONLY AND YVEX_WINDOWS AND NOT YVEX_PORTABLE_TESTS_UNDER_WINE)
    return()
  endif()
  # Sources of a shared support set are not compiled again: the set's library comes first
  # on the link line instead, so the program's own libraries resolve what it needs.
  set(own_sources)
  set(support_sets)
  foreach(src ${A_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    get_property(set_name GLOBAL PROPERTY "YVEX_SUPPORT_SOURCE:${abs}")
    if(set_name)
      list(APPEND support_sets ${set_name})
    else()
      list(APPEND own_sources ${src})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES support_sets)
  add_executable(${name} ${own_sources})
  yvex_test_code(${name})
  yvex_use_unity(${name})
  if(A_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${support_sets} ${A_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${support_sets} ${A_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  if(A_WINDOWS_ONLY)
    yvex_use_pch(${name} windows_test)
  else()
    yvex_use_pch(${name} test)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
                       ENVIRONMENT "YVEX_SOURCE_DIR=${YVEX_ROOT};YVEX_BINARY_DIR=${CMAKE_BINARY_DIR};${A_ENVIRONMENT}")
  yvex_test_locks(${name} ${A_RESOURCE_LOCK})
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# yvex_client_test(NAME SOURCES ... DEPS ... [TIMEOUT seconds]): a Windows program whose
# tests run the client in their own process through the client test harness, against the
# stand-in, and read its frames: the harness and its fixtures, the path of YvexClient.exe
# and a display slot come with it.
function(yvex_client_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  yvex_test(${name} WINDOWS_ONLY
    SOURCES ${A_SOURCES}
      ${YVEX_ROOT}/tests/support/ClientTestHarness.cpp
      ${YVEX_ROOT}/tests/core/BackBufferCapture.cpp
      ${YVEX_ROOT}/tests/core/GameAppTestSupport.cpp
      ${YVEX_ROOT}/tests/core/FrameworkTestSupport.cpp
    DEPS ${A_DEPS}
    ENVIRONMENT "YVEX_CLIENT_EXE=$<TARGET_FILE:YvexClient>"
    RESOURCE_LOCK display
    TIMEOUT ${A_TIMEOUT})
endfunction()

# Test support sources that many test programs list (the client harness, the application
# and framework fixtures, the back-buffer capture, ...) are compiled once per tree into a
# static library; yvex_test links that library in place of the listed source. Programs
# keep listing the sources they use, so a new program needs nothing else.
#   yvex_test_support_set(NAME SOURCES ... [DEPS ...] [WINDOWS_ONLY])
function(yvex_test_support_set name)
  cmake_parse_arguments(A "WINDOWS_ONLY" "" "SOURCES;DEPS" ${ARGN})
  if(A_WINDOWS_ONLY AND NOT YVEX_WINDOWS)
    return()
  endif()
  # Built only when a program links it.
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${A_SOURCES})
  yvex_test_code(${name})
  target_link_libraries(${name} PUBLIC ${A_DEPS} GTest::gtest GTest::gmock)
  if(A_WINDOWS_ONLY)
    yvex_use_pch(${name} windows_test)
  else()
    yvex_use_pch(${name} test)
  endif()
  foreach(src ${A_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    set_property(GLOBAL PROPERTY "YVEX_SUPPORT_SOURCE:${abs}" ${name})
  endforeach()
endfunction()

# libFuzzer targets, run for a bounded time as tests labelled "fuzz". The native tree is
# built with clang, which gives AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer
# together: a fuzz target links the same library objects as the sanitizer tests (the
# portable libraries carry libFuzzer's coverage instrumentation, see YVEX_FUZZ_LIBRARY_FLAGS),
# so each product source is compiled once for both.
#   yvex_fuzz_target(NAME SOURCES ... [ARGS ...] [DEPENDS target ...] [NO_TEST])
# A listed source that belongs to a portable library comes from that library; the others
# (the fuzz entry and its test helpers) are compiled into the target. The program lands in
# ${CMAKE_CURRENT_BINARY_DIR}/NAME; with NO_TEST the caller adds its own test (for example
# one that writes seeds first), running it for ${YVEX_FUZZ_SECONDS} and reading
# ${YVEX_FUZZ_CORPUS_ROOT}/NAME as well.
#
# The fuzz targets share one budget of seconds: each runs for its share of
# YVEX_FUZZ_BUDGET (at least YVEX_FUZZ_MIN_SECONDS), so adding targets does not lengthen
# the test command. Each target's corpus lives in the repository under
# tests/fuzz/corpus/NAME (scripts/fuzz-corpus.sh refreshes it), so a short run starts
# from what longer runs found; a run's own finds stay in the build tree.
set(YVEX_FUZZ_BUDGET 120 CACHE STRING
    "Seconds that the fuzz targets of the test command run for, all together")
set(YVEX_FUZZ_MIN_SECONDS 5 CACHE STRING "Seconds that each fuzz target runs at least")
set(YVEX_FUZZ_CORPUS_ROOT ${YVEX_ROOT}/tests/fuzz/corpus)
# Known only once every target is declared (yvex_finish_fuzz), hence a generator expression.
set(YVEX_FUZZ_SECONDS "$<TARGET_PROPERTY:yvex_fuzz_share,YVEX_FUZZ_SECONDS>")
if(YVEX_FUZZ)
  add_custom_target(yvex_fuzz_share)
endif()

# The targets are only recorded here; yvex_finish_fuzz (called once from the top-level
# file, when every library has declared its sources) makes them.
# DEPENDS names targets that must be built before the fuzz program (its seed writer, say).
function(yvex_fuzz_target name)
  cmake_parse_arguments(A "NO_TEST" "" "SOURCES;ARGS;DEPENDS;DEPS" ${ARGN})
  if(NOT YVEX_FUZZ)
    return()
  endif()
  set(exe ${CMAKE_CURRENT_BINARY_DIR}/${name})
  list(TRANSFORM A_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set_property(GLOBAL APPEND PROPERTY YVEX_FUZZ_TARGETS ${name})
  set_property(GLOBAL PROPERTY YVEX_FUZZ_DIR_${name} ${CMAKE_CURRENT_BINARY_DIR})
  set_property(GLOBAL PROPERTY YVEX_FUZZ_SOURCES_${name} ${A_SOURCES})
  set_property(GLOBAL PROPERTY YVEX_FUZZ_DEPENDS_${name} ${A_DEPENDS})
  set_property(GLOBAL PROPERTY YVEX_FUZZ_DEPS_${name} ${A_DEPS})
  if(NOT A_NO_TEST)
    add_test(NAME ${name}
             COMMAND sh ${YVEX_ROOT}/tests/support/FuzzRun.sh ${exe} ${YVEX_FUZZ_SECONDS}
                     ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus ${YVEX_FUZZ_CORPUS_ROOT}/${name}
                     -seed=1 -rss_limit_mb=1024 -print_final_stats=1 ${A_ARGS}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endif()
endfunction()

# Called once at the end of the top-level file: makes the fuzz targets and shares the fuzz
# budget among them.
function(yvex_finish_fuzz)
  if(NOT TARGET yvex_fuzz_share)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY YVEX_FUZZ_TARGETS)
  foreach(name ${targets})
    get_property(dir GLOBAL PROPERTY YVEX_FUZZ_DIR_${name})
    get_property(sources GLOBAL PROPERTY YVEX_FUZZ_SOURCES_${name})
    get_property(depends GLOBAL PROPERTY YVEX_FUZZ_DEPENDS_${name})
    get_property(deps GLOBAL PROPERTY YVEX_FUZZ_DEPS_${name})
    set(own_sources)
    set(libraries)
    foreach(source ${sources})
      get_filename_component(abs ${source} ABSOLUTE)
      get_property(library GLOBAL PROPERTY "YVEX_LIBRARY_SOURCE:${abs}")
      if(library)
        list(APPEND libraries ${library})
      else()
        list(APPEND own_sources ${abs})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES libraries)
    add_executable(${name} ${own_sources})
    target_compile_options(${name} PRIVATE ${YVEX_FUZZ_LIBRARY_FLAGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # The libraries' own dependencies follow them on the link line.
    target_link_libraries(${name} PRIVATE ${libraries} ${deps})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
    if(depends)
      add_dependencies(${name} ${depends})
    endif()
  endforeach()
  list(LENGTH targets count)
  set(seconds ${YVEX_FUZZ_BUDGET})
  if(count GREATER 0)
    math(EXPR seconds "${YVEX_FUZZ_BUDGET} / ${count}")
  endif()
  if(seconds LESS YVEX_FUZZ_MIN_SECONDS)
    set(seconds ${YVEX_FUZZ_MIN_SECONDS})
  endif()
  set_property(TARGET yvex_fuzz_share PROPERTY YVEX_FUZZ_SECONDS ${seconds})
  message(STATUS "Fuzz targets: ${count}, ${seconds} s each")
endfunction()

# Benchmarks are native programs, not tests: they measure against a baseline taken in the
# same run and print the ratio. Nothing in the test command runs them, so they are built
# only through the "benchmarks" target: the optimised, unsanitised "bench" preset
# (scripts/bench.sh) builds that one.
#   yvex_benchmark(NAME SOURCES ... [DEPS ...] [GOOGLE_BENCHMARK])
function(yvex_benchmark name)
  cmake_parse_arguments(A "GOOGLE_BENCHMARK" "" "SOURCES;DEPS" ${ARGN})
  if(YVEX_WINDOWS)
    return()
  endif()
  if(A_GOOGLE_BENCHMARK)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      return()
    endif()
    list(APPEND A_DEPS benchmark::benchmark)
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
endfunction()

function(yvex_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(YVEX_WINDOWS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# Called once at the end of the top-level file: YvexClient links every library that a
# subsystem registered with CLIENT, as one group so their order does not matter.
function(yvex_finish_client)
  if(NOT YVEX_WINDOWS OR NOT TARGET YvexClient)
    return()
  endif()
  get_property(libs GLOBAL PROPERTY YVEX_CLIENT_LIBS)
  list(JOIN libs "," libcsv)
  target_link_libraries(YvexClient PRIVATE "$<LINK_GROUP:RESCAN,${libcsv}>")
endfunction()
