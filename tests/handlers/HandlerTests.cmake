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
    ${_handler_tests}/BattleObjectHandlersTest.cpp
    ${_handler_tests}/BattleResultHandlersTest.cpp
    ${_handler_tests}/VoiceBridgeTest.cpp
    ${_handler_tests}/VoiceHandlersTest.cpp
    ${_handler_tests}/ChatHandlersTest.cpp
    ${_handler_tests}/SkillFakeHost.cpp
    ${_handler_tests}/SkillHandlersTest.cpp
    ${_handler_tests}/CityHandlersTest.cpp
    # The quest answers.
    ${_handler_tests}/QuestHandlersTest.cpp
    ${_handler_tests}/WarpHandlersTest.cpp
    # War notices, sign boards, the city occupation war and the brigade war.
    ${_handler_tests}/CityWarHandlersTest.cpp
    ${_handler_tests}/ItemStoreHandlersTest.cpp
    # The shops' answers.
    ${_handler_tests}/ShopHandlersTest.cpp
    # The private shops and the field's other notices.
    ${_handler_tests}/BazaarHandlersTest.cpp
    # The cash balance, other characters' walking mode and the bonus stat points.
    ${_handler_tests}/CharacterHandlersTest.cpp
    # The trade and the laboratories' answers.
    ${_handler_tests}/TradeHandlersTest.cpp
    # The goods agency's lists and confirmations.
    ${_handler_tests}/GoodsAgencyHandlersTest.cpp
    # The formation messages of both servers.
    ${_handler_tests}/FormationHandlersTest.cpp
    # The bonus events' notices and the server timers.
    ${_handler_tests}/EventNoticeHandlersTest.cpp
    # The route of the unit world's messages through the dispatch.
    ${_handler_tests}/MessageDispatchTest.cpp
  DEPS yvex_handlers_portable yvex_community_chat
)

# Under Wine against the native stand-in (its login module and scripts): the login bytes,
# the game entry's requests and the body-condition reports, in an application without
# device.
yvex_test(handlers_wire_tests WINDOWS_ONLY
  SOURCES
    ${_handler_tests}/ServerLoginWireTest.cpp
    ${_handler_tests}/GameEntryStoreWireTest.cpp
    ${_handler_tests}/GameDataHostsWireTest.cpp
    ${_handler_tests}/StoreEntrySupport.cpp
    ${_handler_tests}/ClientHandlerTablesTest.cpp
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
  RESOURCE_LOCK display debug-trace
  TIMEOUT 300
)
if(TARGET handlers_fatal_box_tests)
  add_dependencies(handlers_fatal_box_tests YvexClient)
endif()

# Received streams replayed into the handlers: the replay host, the fuzz input over every
# seed, and captured stand-in sessions (native: the stand-in runs in the test).
yvex_test(handlers_replay_tests NATIVE_ONLY
  SOURCES
    ${_handler_tests}/ReplayHost.cpp
    ${_handler_tests}/HandlerFuzzInput.cpp
    ${_handler_tests}/CaptureSession.cpp
    ${_handler_tests}/HandlerFuzzSessions.cpp
    ${_handler_tests}/HandlerReplayTest.cpp
  DEPS yvex_handlers_portable yvex_standin_core
  TIMEOUT 120
)

if(NOT YVEX_WINDOWS)
  # Writes the message fuzz target's seeds: one message of each type, and the captures of
  # the scripted stand-in sessions.
  add_executable(handlers_fuzz_seeds
    ${_handler_tests}/HandlerFuzzSeeds.cpp
    ${_handler_tests}/ReplayHost.cpp
    ${_handler_tests}/HandlerFuzzInput.cpp
    ${_handler_tests}/CaptureSession.cpp
    ${_handler_tests}/HandlerFuzzSessions.cpp
  )
  target_link_libraries(handlers_fuzz_seeds PRIVATE yvex_handlers_portable yvex_standin_core)
endif()

# libFuzzer over both links' byte streams: splitter, queue, drain loops and every handler
# on a host whose state the input chooses; its test writes the seeds first.
yvex_fuzz_target(handlers_fuzz_streams NO_TEST
  SOURCES
    ${YVEX_ROOT}/handlers/BodyReader.cpp
    ${YVEX_ROOT}/handlers/BodySizeTable.cpp
    ${YVEX_ROOT}/handlers/CharacterRecords.cpp
    ${YVEX_ROOT}/handlers/DispatchTables.cpp
    ${YVEX_ROOT}/handlers/MessageDispatch.cpp
    ${YVEX_ROOT}/handlers/ConnectionHandlers.cpp
    ${YVEX_ROOT}/handlers/OwnStatusHandlers.cpp
    ${YVEX_ROOT}/handlers/MapAndAccountHandlers.cpp
    ${YVEX_ROOT}/handlers/ImSmallHandlers.cpp
    ${YVEX_ROOT}/handlers/FieldMiscHandlers.cpp
    ${YVEX_ROOT}/handlers/ErrorHandlers.cpp
    ${YVEX_ROOT}/handlers/FieldErrorTables.cpp
    ${YVEX_ROOT}/handlers/ImErrorTables.cpp
    ${YVEX_ROOT}/handlers/QuestHandlers.cpp
    ${YVEX_ROOT}/handlers/SocialListHandlers.cpp
    ${YVEX_ROOT}/handlers/DuelHandlers.cpp
    ${YVEX_ROOT}/handlers/TradeHandlers.cpp
    ${YVEX_ROOT}/handlers/LaboratoryHandlers.cpp
    ${YVEX_ROOT}/handlers/GoodsAgencyHandlers.cpp
    ${YVEX_ROOT}/handlers/BattleResultHandlers.cpp
    ${YVEX_ROOT}/handlers/BattleObjectHandlers.cpp
    ${YVEX_ROOT}/handlers/FieldItemHandlers.cpp
    ${YVEX_ROOT}/handlers/VoiceHandlers.cpp
    ${YVEX_ROOT}/handlers/VoiceBridge.cpp
    ${YVEX_ROOT}/handlers/VoiceStatus.cpp
    ${YVEX_ROOT}/handlers/WhisperRing.cpp
    ${YVEX_ROOT}/handlers/ChatHandlers.cpp
    ${YVEX_ROOT}/handlers/ServerTextHandlers.cpp
    ${YVEX_ROOT}/handlers/SkillHandlers.cpp
    ${YVEX_ROOT}/handlers/WarpHandlers.cpp
    ${YVEX_ROOT}/handlers/ItemStoreHandlers.cpp ${YVEX_ROOT}/handlers/StoreLogHandlers.cpp
    ${YVEX_ROOT}/handlers/ShopHandlers.cpp ${YVEX_ROOT}/handlers/BazaarHandlers.cpp
    ${YVEX_ROOT}/handlers/CharacterHandlers.cpp
    ${YVEX_ROOT}/handlers/CityHandlers.cpp
    ${YVEX_ROOT}/handlers/WarNoticeHandlers.cpp ${YVEX_ROOT}/handlers/CityWarHandlers.cpp
    ${YVEX_ROOT}/handlers/FormationHandlers.cpp
    ${YVEX_ROOT}/gamedata/FormationManager.cpp ${YVEX_ROOT}/gamedata/FormationFlight.cpp
    ${YVEX_ROOT}/handlers/EventNoticeHandlers.cpp ${YVEX_ROOT}/handlers/TimerHandlers.cpp
    ${YVEX_ROOT}/gamedata/ServerTimerList.cpp
    ${YVEX_ROOT}/handlers/ImBrigadeHandlers.cpp ${YVEX_ROOT}/core/services/GameRules.cpp
    ${YVEX_ROOT}/gamedata/ItemKind.cpp
    ${YVEX_ROOT}/net/QueuedMessage.cpp
    ${YVEX_ROOT}/net/MessageLengthTable.cpp
    ${YVEX_ROOT}/net/LinkLengthTables.cpp
    ${YVEX_ROOT}/net/MessageSplitter.cpp
    ${YVEX_ROOT}/net/MessageTypeNames.cpp
    ${YVEX_ROOT}/net/ErrorNames.cpp
    ${YVEX_ROOT}/core/services/DateTime.cpp
    ${YVEX_ROOT}/core/services/TextBuffer.cpp
    ${YVEX_ROOT}/world/UnboundHook.cpp
    ${_handler_tests}/ReplayHost.cpp
    ${_handler_tests}/HandlerFuzzInput.cpp
    ${_handler_tests}/HandlerFuzzTarget.cpp
)
if(YVEX_FUZZ)
  add_test(NAME handlers_fuzz_streams
    COMMAND sh ${_handler_tests}/HandlerFuzz.sh ${CMAKE_CURRENT_BINARY_DIR}/handlers_fuzz_streams
            $<TARGET_FILE:handlers_fuzz_seeds> ${YVEX_ROOT} ${YVEX_FUZZ_SECONDS} ${YVEX_FUZZ_CORPUS_ROOT}/handlers_fuzz_streams
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(handlers_fuzz_streams PROPERTIES LABELS fuzz TIMEOUT 300)
endif()

# Benchmark: a 100,000-message capture replayed against memcpy of its bytes.
yvex_benchmark(handlers_replay_bench
  SOURCES
    ${_handler_tests}/MessageReplayBench.cpp
    ${_handler_tests}/ReplayHost.cpp
    ${_handler_tests}/CaptureSession.cpp
  DEPS yvex_handlers_portable yvex_standin_core
)
if(TARGET handlers_replay_bench)
  target_compile_definitions(handlers_replay_bench PRIVATE YVEX_SOURCE_ROOT="${YVEX_ROOT}")
endif()

# Test sources whose file-scope names clash with another source of their program: each
# compiles on its own, outside the unity batches.
set_source_files_properties(
  ${YVEX_ROOT}/tests/handlers/HandlerFuzzSessions.cpp
  ${YVEX_ROOT}/tests/handlers/SkillHandlersTest.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# libFuzzer over the voice-chat program's status reports: the decoder and the bridge.
yvex_fuzz_target(handlers_voice_status_fuzzer
  SOURCES
    ${_handler_tests}/VoiceStatusFuzzInput.cpp
    ${YVEX_ROOT}/handlers/VoiceStatus.cpp
    ${YVEX_ROOT}/handlers/VoiceBridge.cpp
)

# The voice bridge in the running client against the stand-in's voice relay and the voice
# stand-in program: calls out and in, their commands and lines, foreign statuses, shut-down.
yvex_client_test(handlers_voice_client_tests
  SOURCES
    ${_handler_tests}/VoiceClientTest.cpp
    ${YVEX_ROOT}/tests/frontend/ClientRoad.cpp
    ${YVEX_ROOT}/tests/support/StandinLauncher.cpp
  DEPS yvex_core_app yvex_world_scene yvex_test_support
)
if(TARGET handlers_voice_client_tests)
  add_dependencies(handlers_voice_client_tests yvex-voicestandin YvexClient)
  # Its last case runs the client program itself, which traces through the debug-trace
  # window and plays sound.
  set_property(TEST handlers_voice_client_tests APPEND PROPERTY RESOURCE_LOCK debug-trace)
  set_property(TEST handlers_voice_client_tests APPEND PROPERTY ENVIRONMENT
               "ALSA_CONFIG_PATH=${CMAKE_BINARY_DIR}/core/silent-asound.conf")
endif()

# Benchmark: 100,000 chat messages through the handlers and the chat window's filing
# against the banned-word filter alone.
yvex_benchmark(handlers_chat_bench
  SOURCES
    ${_handler_tests}/ChatMessageBench.cpp
    ${_handler_tests}/ReplayHost.cpp
  DEPS yvex_handlers_portable yvex_community_chat yvex_core_rules yvex_standin_core
)

# Benchmark: 100,000 messages of the item windows' traffic replayed against memcpy of their
# bytes.
yvex_benchmark(handlers_item_replay_bench
  SOURCES
    ${_handler_tests}/ItemWindowReplayBench.cpp
    ${_handler_tests}/ReplayHost.cpp
    ${_handler_tests}/CaptureSession.cpp
  DEPS yvex_handlers_portable yvex_standin_core
)
if(TARGET handlers_item_replay_bench)
  target_compile_definitions(handlers_item_replay_bench PRIVATE YVEX_SOURCE_ROOT="${YVEX_ROOT}")
endif()
