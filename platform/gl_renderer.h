#pragma once
// Draws a frame's draw list with OpenGL 3.3 core: the meshes lit by one directional light with
// depth testing, then the overlay blended on top in screen pixels. Needs a current GL context
// for every call, including destruction.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/glyph_atlas.h"

namespace platform {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders, uploads the primitive meshes and bakes the font. False, with the
  // reason, when the context cannot do it or the font cannot be read.
  bool Init(const std::filesystem::path& fontPath, std::string& error);
  const GlyphAtlas& Atlas() const { return _atlas; }

  // Draws into the bound framebuffer, whose size is the list's.
  void Draw(const FrameDrawList& list);
  // The bound framebuffer's pixels as RGBA, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

 private:
  struct Gpu;
  std::unique_ptr<Gpu> _gpu;
  GlyphAtlas _atlas;
};

}  // namespace platform
