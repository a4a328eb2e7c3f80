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

# libFuzzer over reassembly, decoding and both splitters, for a bounded time.
yvex_fuzz_target(net_fuzz_frames
  SOURCES
    ${YVEX_ROOT}/core/services/KeySettings.cpp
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
    ${_net_tests}/NetFuzzTarget.cpp
  ARGS -max_len=4096
)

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
    ${YVEX_ROOT}/tests/tools/StandinTestLink.cpp
  DEPS yvex_standin_core
  TIMEOUT 120
)

# Benchmark of the codec and the splitter against memcpy of the same bytes.
yvex_benchmark(net_frame_bench
  SOURCES
    ${_net_tests}/NetTestSupport.cpp
    ${_net_tests}/NetFrameBench.cpp
  DEPS yvex_net_portable
)
