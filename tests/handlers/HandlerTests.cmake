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
