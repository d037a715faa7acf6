# The browser page, in one folder that any static host serves: build/web/site/ with index.html
# (platform/web/shell.html), index.js, index.wasm and index.data (the assets, packed).
set(FR_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(fortune-run-web ${CMAKE_SOURCE_DIR}/app/main/web_main.cpp)
target_link_libraries(fortune-run-web PRIVATE fortune_app fr_warnings)
set_target_properties(fortune-run-web PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${FR_SITE})
set(web_shell ${CMAKE_SOURCE_DIR}/platform/web/shell.html)
set(web_page_js ${CMAKE_SOURCE_DIR}/platform/web/page.js)
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
target_link_options(fortune-run-web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -lidbfs.js -lopenal
  -sEXPORTED_FUNCTIONS=_main,_fr_page_state -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--pre-js ${web_page_js}"
  "SHELL:--shell-file ${web_shell}"
  # Debian's emscripten: the HTML minifier crashes at -O1 and above.
  -sMINIFY_HTML=0)
set_property(TARGET fortune-run-web APPEND PROPERTY LINK_DEPENDS ${web_shell} ${web_page_js} ${web_assets})

include(${CMAKE_SOURCE_DIR}/tests/web/web_tests.cmake)
