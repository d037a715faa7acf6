# The browser build (Emscripten): what the host build finds as packages is made here from the
# host's header-only libraries, and the whole program runs on the page's one thread.
#
# The host's include folder must not be searched (its C library headers break the build), so
# the few header libraries the code uses are linked into a folder of their own.
set(FR_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${FR_WEB_HEADERS})
foreach(lib glm nlohmann stb fmt CLI)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "The web build needs the host's /usr/include/${lib} headers: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${FR_WEB_HEADERS}/${lib} SYMBOLIC)
endforeach()

function(fr_web_header_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${FR_WEB_HEADERS})
endfunction()
fr_web_header_target(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
fr_web_header_target(nlohmann_json::nlohmann_json)
fr_web_header_target(glm::glm)
fr_web_header_target(CLI11::CLI11)
# No threads: the pool runs its work on the main loop (see engine/thread_pool.h).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions on, at compile and link: a bad scene file is an error message, never an abort.
# WebAssembly's own exceptions (the prebuilt libraries have them) cost less than the JavaScript
# kind while nothing throws; -DFR_WEB_EXCEPTIONS=-fexceptions picks the JavaScript kind.
set(FR_WEB_EXCEPTIONS -fwasm-exceptions CACHE STRING "How the browser build's exceptions work")
add_compile_options(${FR_WEB_EXCEPTIONS})
add_link_options(${FR_WEB_EXCEPTIONS})
# The coroutines of libc++ 13 are std::experimental's (engine/coroutine_compat.h), which clang 14
# accepts and warns will go in clang 15.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Link features the layer checks use.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
# The linker's JavaScript tools (Debian's) find their modules through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The browser tests (tests/web/web_tests.cmake) are ctest tests of this build.
enable_testing()
