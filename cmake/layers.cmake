# The layers above the engine. Each one links exactly the layers its code includes (the test
# IncludeCheck.EveryFileIncludesOnlyWhatItsTargetLinks holds it to that), so the link graph is
# the arrows of docs/architecture.md.
fr_layer(platform_sdk platform/sdk DEPS engine)
fr_layer(utils utils DEPS engine)
fr_layer(persistence persistence DEPS engine)
fr_layer(framework_injection framework/injection DEPS utils engine)
fr_layer(services services DEPS engine)
fr_layer(framework_levels framework/levels DEPS services framework_injection engine)
fr_layer(runtime runtime DEPS persistence engine)
fr_layer(ui ui DEPS framework_levels services runtime utils framework_injection engine)
fr_layer(game game DEPS ui framework_levels services engine)
fr_layer(samples samples DEPS ui services framework_injection engine)

# The renderer's shaders (platform/shaders/*.glsl) as one generated header,
# "platform/shaders.h" under the build folder, rebuilt when a shader changes.
function(fr_embed_shaders target)
  file(GLOB shaders CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/shaders/*.glsl)
  set(header ${CMAKE_BINARY_DIR}/generated/platform/shaders.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DOUT=${header} "-DSHADERS=${shaders}" -P ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
    DEPENDS ${shaders} ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
    COMMENT "Embedding the renderer's shaders" VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()

# The device: the renderer's shared parts (platform/*.cpp: draw lists, text, meshes, the GL
# renderer) and one frontend of platform/frontend.h, each in its folder, which the build picks
# as FR_FRONTEND and app/ links: the SDL2 window (sdl), the browser page (web, the Emscripten
# build) or none (a build without a window: play runs headless).
if(EMSCRIPTEN)
  set(FR_FRONTEND web)
elseif(FR_WINDOW)
  set(FR_FRONTEND sdl)
else()
  set(FR_FRONTEND none)
endif()

# The window frontend. Without SDL2 or libepoxy the configure stops and says what to do; a build
# without a window is asked for by name.
if(FR_FRONTEND STREQUAL "sdl")
  find_package(SDL2)
  find_package(PkgConfig)
  if(PkgConfig_FOUND)
    pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
  endif()
  find_package(OpenAL)
  if(NOT SDL2_FOUND OR NOT EPOXY_FOUND OR NOT OPENAL_FOUND)
    message(FATAL_ERROR "The window frontend needs SDL2, libepoxy and OpenAL (libsdl2-dev, libepoxy-dev, "
                        "libopenal-dev, pkg-config): run scripts/setup, or configure with -DFR_WINDOW=OFF to "
                        "build without the window, the renderer, the sound device and screenshots")
  endif()
  fr_layer(platform platform DEPS engine PkgConfig::EPOXY OpenAL::OpenAL)
  fr_embed_shaders(platform)
  fr_layer(platform_sdl platform/sdl DEPS platform engine SDL2::SDL2 PkgConfig::EPOXY)
elseif(FR_FRONTEND STREQUAL "web")
  fr_layer(platform platform DEPS engine)
  fr_embed_shaders(platform)
  fr_layer(platform_web platform/web DEPS platform engine)
else()
  fr_layer(platform_none platform/none DEPS engine)
endif()
