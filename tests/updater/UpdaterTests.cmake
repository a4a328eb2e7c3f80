# Tests of the updater.

yvex_test(updater_portable_tests
  SOURCES
    ${YVEX_ROOT}/tests/updater/LauncherVersionTest.cpp
    ${YVEX_ROOT}/tests/updater/LauncherPacketSplitterTest.cpp
    ${YVEX_ROOT}/tests/updater/FirewallEntryTest.cpp
    ${YVEX_ROOT}/tests/updater/LauncherImageCheckTest.cpp
  DEPS yvex_updater_portable
)

# Windows: downloads, installation and the whole program against real servers on
# 127.0.0.1 (an HTTP and an FTP server in Python, the stand-in as pre server). The
# stand-in is a native tool: it is taken from the native tree beside this one.
if(YVEX_WINDOWS)
  # The launcher that the tests let the updater start: it records each start.
  add_executable(updater_fake_launcher WIN32 ${YVEX_ROOT}/tests/updater/FakeLauncher.cpp)
  # Stripped: the tests download it many times at the updater's throttled rate.
  target_link_options(updater_fake_launcher PRIVATE -s)

  yvex_windows_library(yvex_updater_test_support
    SOURCES ${YVEX_ROOT}/tests/updater/UpdaterTestSupport.cpp
    SYSLIBS ws2_32 advapi32 user32
  )

  get_filename_component(_updater_native_tree ${CMAKE_BINARY_DIR}/../native ABSOLUTE)
  set(_updater_test_env
    YVEX_STANDIN=${_updater_native_tree}/tools/standin/yvex-standin
    FAKE_LAUNCHER=$<TARGET_FILE:updater_fake_launcher>
    QUORVAN_EXE=$<TARGET_FILE:Quorvan>
  )
endif()

yvex_test(updater_download_tests WINDOWS_ONLY
  SOURCES ${YVEX_ROOT}/tests/updater/DownloadTest.cpp
  DEPS yvex_updater yvex_updater_test_support comctl32
  ENVIRONMENT ${_updater_test_env}
  TIMEOUT 180
  RESOURCE_LOCK updater_registry
)
if(TARGET updater_download_tests)
  add_dependencies(updater_download_tests updater_fake_launcher)
endif()

# The firewall registration against the registry, through the updater's own application
# object.
yvex_test(updater_firewall_tests WINDOWS_ONLY
  SOURCES ${YVEX_ROOT}/tests/updater/FirewallRegistryTest.cpp
  DEPS yvex_updater yvex_updater_test_support
  RESOURCE_LOCK updater_registry
)

# One Quorvan.exe run after another: they share port 15100 and the registry profile.
yvex_test(updater_app_tests WINDOWS_ONLY
  SOURCES ${YVEX_ROOT}/tests/updater/UpdaterAppTest.cpp
  DEPS yvex_updater_test_support yvex_net_portable comctl32
  ENVIRONMENT ${_updater_test_env}
  TIMEOUT 400
  RESOURCE_LOCK updater_pre_server_port updater_registry display
)
if(TARGET updater_app_tests)
  add_dependencies(updater_app_tests updater_fake_launcher Quorvan)
endif()
