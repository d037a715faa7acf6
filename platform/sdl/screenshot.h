#pragma once
// One frame of the engine's active scene rendered offscreen to a PNG file. It needs a GL
// context, which a hidden SDL window gives under any X server (Xvfb with Mesa's software
// renderer in CI).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "platform/draw_list.h"
#include "platform/letterbox.h"

namespace platform {

struct ScreenshotOptions {
  std::filesystem::path out;
  int width = 540, height = 960;
  std::filesystem::path fontPath;  // empty: DefaultFontPath(the engine's assets folder)
};

// Renders the draw list that build makes (with the renderer's glyph atlas) offscreen at the
// given size; the RGBA pixels, top row first. False, with the reason, when there is no context
// (then *noContext is set) or the renderer cannot start.
bool RenderOffscreen(const std::function<FrameDrawList(const GlyphAtlas&)>& build, int width, int height,
                     const std::filesystem::path& fontPath, std::vector<uint8_t>& rgba, std::string& error,
                     bool* noContext = nullptr, const FrameRect& frame = {});

// Renders the scene as it stands (run the frames first) and writes the PNG. Returns 0 when
// written; 1, with an error line saying why, when no GL context can be made (no display: run
// under xvfb-run) or the file cannot be written.
int RenderScreenshot(engine::Engine& engine, const ScreenshotOptions& options);

}  // namespace platform
