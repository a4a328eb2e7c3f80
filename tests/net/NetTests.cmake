# Tests of the network layer (included from net/CMakeLists.txt).
set(_net_tests ${YVEX_ROOT}/tests/net)

# Portable modules, natively under the sanitizers and under Wine.
yvex_test(net_portable_tests
  SOURCES
    ${_net_tests}/PacketFrameTest.cpp
    ${_net_tests}/MessageSplitterTest.cpp
    ${_net_tests}/MessageNamesTest.cpp
    ${_net_tests}/NetFuzzTest.cpp
    ${_net_tests}/NetFuzzInput.cpp
    ${_net_tests}/NetTestSupport.cpp
  DEPS yvex_net_portable
)

# libFuzzer over reassembly, decoding and both splitters, for a bounded time. Built with
# clang++ beside the g++ tree when clang++ is there.
if(NOT YVEX_WINDOWS)
  find_program(YVEX_CLANGXX NAMES clang++)
  if(YVEX_CLANGXX)
    set(_fuzz_sources
      ${YVEX_ROOT}/core/KeySettings.cpp
      ${YVEX_ROOT}/net/PacketKey.cpp
      ${YVEX_ROOT}/net/PacketSequence.cpp
      ${YVEX_ROOT}/net/PacketScramble.cpp
      ${YVEX_ROOT}/net/SendBuffer.cpp
      ${YVEX_ROOT}/net/ReceiveState.cpp
      ${YVEX_ROOT}/net/MessageLengthTable.cpp
      ${YVEX_ROOT}/net/LinkLengthTables.cpp
      ${YVEX_ROOT}/net/MessageSplitter.cpp
      ${YVEX_ROOT}/net/MessageTypeNames.cpp
      ${_net_tests}/NetTestSupport.cpp
      ${_net_tests}/NetFuzzInput.cpp
      ${_net_tests}/NetFuzzTarget.cpp)
    set(_fuzz_exe ${CMAKE_CURRENT_BINARY_DIR}/net_fuzz_frames)
    add_custom_command(OUTPUT ${_fuzz_exe}
      COMMAND ${YVEX_CLANGXX} -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined
              -fno-sanitize-recover=undefined -I${YVEX_ROOT} ${_fuzz_sources} -o ${_fuzz_exe}
      DEPENDS ${_fuzz_sources}
      COMMENT "Building the libFuzzer target net_fuzz_frames with clang++")
    add_custom_target(net_fuzz_frames_build ALL DEPENDS ${_fuzz_exe})
    add_test(NAME net_fuzz_frames
      COMMAND ${_fuzz_exe} -max_total_time=20 -seed=1 -max_len=4096 -print_final_stats=1)
    set_tests_properties(net_fuzz_frames PROPERTIES TIMEOUT 120)
  endif()
endif()

# The sockets over real WinSock under Wine, against a loopback server in the test and
# against the native stand-in server (built by the native tree; skipped when absent).
set(YVEX_STANDIN_EXE "${YVEX_ROOT}/build/native/tools/standin/yvex-standin" CACHE FILEPATH
    "The native stand-in server that the Windows socket tests start under Wine")
yvex_test(net_socket_tests WINDOWS_ONLY
  SOURCES
    ${_net_tests}/WinSocketTest.cpp
    ${_net_tests}/NetTestSupport.cpp
  DEPS yvex_net
  TIMEOUT 120
  ENVIRONMENT YVEX_STANDIN_EXE=${YVEX_STANDIN_EXE}
)

# The stand-in server (native): script format, links, logging and broken frames.
yvex_test(net_standin_tests NATIVE_ONLY
  SOURCES
    ${_net_tests}/StandinTest.cpp
    ${_net_tests}/NetTestSupport.cpp
  DEPS yvex_standin_core
  TIMEOUT 120
)

# Benchmark of the codec and the splitter (not a test): optimised and without the
# sanitizers of the native tree, so its ratios mean something.
if(NOT YVEX_WINDOWS)
  set(_bench_sources
    ${YVEX_ROOT}/core/KeySettings.cpp
    ${YVEX_ROOT}/net/PacketKey.cpp
    ${YVEX_ROOT}/net/PacketScramble.cpp
      ${YVEX_ROOT}/net/SendBuffer.cpp
    ${YVEX_ROOT}/net/ReceiveState.cpp
    ${YVEX_ROOT}/net/MessageLengthTable.cpp
    ${YVEX_ROOT}/net/LinkLengthTables.cpp
    ${YVEX_ROOT}/net/MessageSplitter.cpp
    ${_net_tests}/NetTestSupport.cpp
    ${_net_tests}/NetFrameBench.cpp)
  set(_bench_exe ${CMAKE_CURRENT_BINARY_DIR}/bench/net_frame_bench)
  add_custom_command(OUTPUT ${_bench_exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/bench
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -O2 -I${YVEX_ROOT} ${_bench_sources} -o ${_bench_exe}
    DEPENDS ${_bench_sources}
    COMMENT "Building the benchmark net_frame_bench")
  add_custom_target(net_frame_bench ALL DEPENDS ${_bench_exe})
endif()
