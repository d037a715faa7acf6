/*
 * Draws one frame of the scene into an offscreen target and saves it as a PNG. RenderScreenshot
 * checks the options, fits the frame into the picture and supplies the callback that builds the
 * draw list; RenderOffscreen sets up GL, calls it and hands back the pixels. Failures come back as
 * text, which RenderScreenshot logs before returning 1.
 */
#include "platform/sdl/screenshot.h"

#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/file_system.h"
#include "engine/log.h"
#include "platform/draw_list.h"
#include "platform/letterbox.h"
#include "platform/gl_renderer.h"
#include "platform/png_file.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/sdl/sdl_video.h"

namespace platform {

bool RenderOffscreen(const std::function<FrameDrawList(const GlyphAtlas&)>& build, int width, int height,
                     const std::filesystem::path& fontPath, std::vector<uint8_t>& rgba, std::string& error,
                     bool* noContext, const FrameRect& frame) {
  // Declared before the renderer and the target so that it is destroyed after them: the target's
  // destructor makes GL calls, which need the context. The window's 16 x 16 size does not matter,
  // as the target has its own.
  GlWindow window;
  if (!window.Open("Fortune Run (offscreen)", 16, 16, SDL_WINDOW_HIDDEN, error)) {
    error = "no OpenGL context could be made (" + error + ")";
    if (noContext) *noContext = true;
    return false;
  }
  GlRenderer renderer;
  if (!renderer.Init(fontPath, error)) {
    error = "cannot start the renderer: " + error;
    return false;
  }
  OffscreenTarget target;
  if (!target.Make(width, height)) {
    error = "no offscreen target of that size";
    return false;
  }
  // A frame smaller than the picture leaves bars around it, as the window does.
  glViewport(0, 0, width, height);
  glClearColor(0.063f, 0.075f, 0.11f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The draw list is built only here because it needs the glyph atlas of a renderer that has
  // started.
  renderer.Draw(build(renderer.Atlas()), frame.x, frame.y);
  // Read before the target is unbound on the next line.
  rgba = renderer.ReadPixels(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Blending leaves partial alpha behind; a screenshot is opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

int RenderScreenshot(engine::Engine& engine, const ScreenshotOptions& options) {
  if (options.out.empty() || options.width <= 0 || options.height <= 0) {
    engine::Log::Error("Screenshot: an output file and a positive size are needed");
    return 1;
  }
  const FrameRect frame = Letterbox(options.width, options.height);
  // Input gets the letterboxed frame's size, not the picture's, matching the size the draw list is
  // built for.
  engine.GetInput().SetScreenSize(frame.width, frame.height);
  const auto font = options.fontPath.empty() ? DefaultFontPath(engine.GetConfig().assetsDir) : options.fontPath;
  std::vector<uint8_t> rgba;
  std::string error;
  // A missing font is named as such: it has nothing to do with the display.
  if (const std::string why = engine::UnreadableReason(font); !why.empty()) {
    engine::Log::ErrorF("Screenshot: the font {} {}", font.string(), why);
    return 1;
  }
  bool noContext = false;
  const bool drawn = RenderOffscreen(
      [&](const GlyphAtlas& atlas) { return BuildDrawList(engine, atlas, frame.width, frame.height); },
      options.width, options.height, font, rgba, error, &noContext, frame);
  if (!drawn) {
    const char* display = std::getenv("DISPLAY");
    // The hint appears only when the context failed and DISPLAY is unset or empty; a renderer
    // error would not be helped by it.
    const bool hint = noContext && !(display && *display);
    engine::Log::ErrorF("Screenshot: {}{}", error, hint ? "; no display is set: try xvfb-run" : "");
    return 1;
  }
  const std::string out = options.out.string();
  // The pixels are moved into the picture, so rgba must not be used after this.
  if (std::string why; !WritePng(options.out, Picture{options.width, options.height, std::move(rgba)}, &why)) {
    engine::Log::ErrorF("Screenshot: cannot write {}: {}", out, why);
    return 1;
  }
  engine::Log::InfoF("Screenshot written: {} ({}x{})", out, options.width, options.height);
  return 0;
}

}  // namespace platform
