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
# The game's scenes hold the reusable UI and runtime components, which its fixture registers.
fr_test(game_tests game DEPS game ui runtime)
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
  # Random bad descriptions against the tool's checks (scripts/fuzz-long runs it for longer).
  add_test(NAME make_levels_fuzz COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/levels_game/make_levels_fuzz.py --cases 300)
  set_tests_properties(make_levels_fuzz PROPERTIES LABELS levels_game)
endif()

# A short soak of the data folder: runs killed at random moments leave every file readable
# (scripts/soak-data; its full 50-kill run is not part of CI).
if(Python3_Interpreter_FOUND AND TARGET fortune-run)
  add_test(NAME soak_data_short COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/soak-data --kills 5 --levels 2
                                        --program $<TARGET_FILE:fortune-run>)
  set_tests_properties(soak_data_short PROPERTIES LABELS app TIMEOUT 300)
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
  # The paused window is drawn, not left black: X11 comes with SDL2's development package.
  find_package(X11 QUIET)
  if(X11_FOUND)
    add_executable(focus_thief ${CMAKE_CURRENT_SOURCE_DIR}/app/window_tools/focus_thief.cpp)
    target_link_libraries(focus_thief PRIVATE X11::X11)
    add_test(NAME PausedWindowTest.AnUnfocusedWindowShowsItsFrameDimmedAndPaused
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/paused_window.sh $<TARGET_FILE:fortune-run>
                     $<TARGET_FILE:focus_thief> ${CMAKE_SOURCE_DIR})
    set_tests_properties(PausedWindowTest.AnUnfocusedWindowShowsItsFrameDimmedAndPaused PROPERTIES LABELS app
                         SKIP_RETURN_CODE 77 TIMEOUT 120)
  endif()
endif()

# The include graph follows the link graph (scripts/check-includes), and the check itself finds
# a header of a lower target that includes one of a higher target.
if(Python3_Interpreter_FOUND)
  add_test(NAME IncludeCheck.EveryFileIncludesOnlyWhatItsTargetLinks
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-includes ${CMAKE_BINARY_DIR}/include_rules.txt
                   ${CMAKE_SOURCE_DIR})
  add_test(NAME IncludeCheck.AnUpwardIncludeIsNamedWithItsFileAndLine
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-includes
                   ${CMAKE_CURRENT_SOURCE_DIR}/configure/include_fixture/rules.txt
                   ${CMAKE_CURRENT_SOURCE_DIR}/configure/include_fixture)
  set_tests_properties(IncludeCheck.AnUpwardIncludeIsNamedWithItsFileAndLine PROPERTIES
                       PASS_REGULAR_EXPRESSION "low/a.h:2: low includes high/b.h of high, which it does not link")
  set_tests_properties(IncludeCheck.EveryFileIncludesOnlyWhatItsTargetLinks IncludeCheck.AnUpwardIncludeIsNamedWithItsFileAndLine
                       PROPERTIES LABELS configure)
endif()
