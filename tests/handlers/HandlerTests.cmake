# Tests of the server-message handling (included from handlers/CMakeLists.txt).
set(_handler_tests ${YVEX_ROOT}/tests/handlers)

# Portable: tables, bodies, reader, drain loops and the handlers on a recording host.
yvex_test(handlers_portable_tests
  SOURCES
    ${_handler_tests}/FakeHandlerHost.cpp
    ${_handler_tests}/DispatchTablesTest.cpp
    ${_handler_tests}/MessageBodiesTest.cpp
    ${_handler_tests}/DrainLoopTest.cpp
    ${_handler_tests}/ConnectionHandlersTest.cpp
    ${_handler_tests}/OwnStatusHandlersTest.cpp
    ${_handler_tests}/SmallHandlersTest.cpp
    ${_handler_tests}/ErrorTablesTest.cpp
  DEPS yvex_handlers_portable
)

# Under Wine against the native stand-in (its login module and scripts): the login bytes,
# the game entry's requests and the body-condition reports, in an application without
# device.
yvex_test(handlers_wire_tests WINDOWS_ONLY
  SOURCES
    ${_handler_tests}/ServerLoginWireTest.cpp
    ${_handler_tests}/StandinScenario.cpp
    ${YVEX_ROOT}/tests/core/FrameStepTestSupport.cpp
  DEPS yvex_core_app yvex_test_support
  TIMEOUT 180
)

# The client program against scripted stand-ins: each fatal end's box after the window
# closed.
yvex_test(handlers_fatal_box_tests WINDOWS_ONLY
  SOURCES
    ${_handler_tests}/ServerFatalBoxTest.cpp
    ${_handler_tests}/StandinScenario.cpp
    ${YVEX_ROOT}/tests/core/GameAppTestSupport.cpp
    ${YVEX_ROOT}/tests/core/FrameworkTestSupport.cpp
  DEPS yvex_core_app yvex_test_support
  ENVIRONMENT "YVEX_CLIENT_EXE=$<TARGET_FILE:YvexClient>"
  RESOURCE_LOCK display
  TIMEOUT 300
)
if(TARGET handlers_fatal_box_tests)
  add_dependencies(handlers_fatal_box_tests YvexClient)
endif()
