# The browser build's tests (label web), run in the web build: cd build/web && ctest -L web.
# They serve build/web/site and open it in Debian's headless Chromium through puppeteer-core,
# installed by scripts/setup into tests/web/node_modules (no browser is downloaded). The level
# line and the replay are held against the native program, FR_NATIVE_FORTUNE_RUN.
find_program(FR_NODE node)
find_program(FR_CHROMIUM NAMES chromium chromium-browser)
set(FR_NATIVE_FORTUNE_RUN "${CMAKE_SOURCE_DIR}/build/debug/app/fortune-run" CACHE FILEPATH
    "The native fortune-run the browser's level lines are held against")
if(NOT FR_NODE OR NOT FR_CHROMIUM OR NOT EXISTS ${CMAKE_SOURCE_DIR}/tests/web/node_modules/puppeteer-core)
  message(STATUS "The web tests need node, chromium and tests/web/node_modules (run scripts/setup); not added")
  return()
endif()
set(web_test ${CMAKE_SOURCE_DIR}/tests/web/page_test.mjs)
set(web_site ${CMAKE_BINARY_DIR}/site)
add_test(NAME WebPageTest.TouchPlaysTheMenuMatchesItsGoldenAndAHiddenPageStandsStill
         COMMAND ${FR_NODE} ${web_test} ${web_site} touch ${FR_NATIVE_FORTUNE_RUN} ${CMAKE_SOURCE_DIR}/tests/levels_game/golden)
add_test(NAME WebPageTest.TheAutopilotsLevelLineAndTheRecordingMatchNativeAndAReloadKeepsTheProgress
         COMMAND ${FR_NODE} ${web_test} ${web_site} levels ${FR_NATIVE_FORTUNE_RUN} ${CMAKE_SOURCE_DIR}/tests/levels_game/golden)
set_tests_properties(WebPageTest.TouchPlaysTheMenuMatchesItsGoldenAndAHiddenPageStandsStill
                     WebPageTest.TheAutopilotsLevelLineAndTheRecordingMatchNativeAndAReloadKeepsTheProgress
                     PROPERTIES LABELS web TIMEOUT 300 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
