# Test binaries, one per source folder. A binary is skipped while a library it needs is absent.
fr_test(engine_tests engine DEPS engine LABELS threads)
fr_test(engine_features_tests engine_features DEPS engine)
fr_test(platform_sdk_tests platform_sdk DEPS platform_sdk)
fr_test(platform_tests platform DEPS platform_sdl)
fr_test(utils_tests utils DEPS utils)
fr_test(persistence_tests persistence DEPS persistence LABELS threads)
fr_test(injection_tests injection DEPS framework_injection)
fr_test(services_tests services DEPS services)
fr_test(levels_tests levels DEPS framework_levels)
fr_test(runtime_tests runtime DEPS runtime LABELS threads)
fr_test(ui_tests ui DEPS ui)
fr_test(game_tests game DEPS game)
fr_test(samples_tests samples DEPS samples fortune_app)
fr_test(app_tests app DEPS fortune_app)
# The command-line tests run the program itself.
if(TARGET app_tests)
  add_dependencies(app_tests fortune-run)
  target_compile_definitions(app_tests PRIVATE FORTUNE_RUN_BINARY="$<TARGET_FILE:fortune-run>"
                                               FR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
fr_test(levels_game_tests levels_game DEPS fortune_app game)
# The generated level files are what the level descriptions and the tool make of them.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME make_levels_up_to_date COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make-levels --check)
  set_tests_properties(make_levels_up_to_date PROPERTIES LABELS levels_game)
endif()
if(Python3_Interpreter_FOUND)
  add_test(NAME make_levels_tool COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/levels_game/make_levels_test.py)
  set_tests_properties(make_levels_tool PROPERTIES LABELS levels_game)
endif()

# The configure step itself: missing layers and libraries stop it with a message.
add_test(NAME ConfigureTest.MissingPartsStopTheConfigureWithAMessage
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/configure/configure_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(ConfigureTest.MissingPartsStopTheConfigureWithAMessage PROPERTIES LABELS configure TIMEOUT 300)
add_test(NAME ConfigureTest.ThePlayScriptBuildsOnlyTheProgram
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/configure/play_script_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(ConfigureTest.ThePlayScriptBuildsOnlyTheProgram PROPERTIES LABELS configure)
if(FR_WINDOW)
  add_test(NAME WindowSmokeTest.PlaysThirtyFramesInAWindowAndExitsCleanly
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/window_smoke.sh $<TARGET_FILE:fortune-run> ${CMAKE_SOURCE_DIR})
  set_tests_properties(WindowSmokeTest.PlaysThirtyFramesInAWindowAndExitsCleanly PROPERTIES LABELS app SKIP_RETURN_CODE 77
                       TIMEOUT 120)
  add_test(NAME ReplayTest.ARecordedWindowSessionReplaysHeadlessToTheSameLevelLine
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/replay_session.sh $<TARGET_FILE:fortune-run> ${CMAKE_SOURCE_DIR})
  set_tests_properties(ReplayTest.ARecordedWindowSessionReplaysHeadlessToTheSameLevelLine PROPERTIES LABELS app
                       SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
