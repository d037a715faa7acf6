#pragma once
// Draws a frame's draw list with OpenGL 3.3 core: the solid meshes under one sun with banded
// shading, a sky-to-ground ambient and distance fog, drawn instanced (one call for every run of
// meshes of one shape and one look), the sky gradient where they left the far plane, the
// see-through meshes, the particles and emoji as camera-facing squares, then the overlay
// blended on top in screen pixels. Needs a current GL context for every call, including
// destruction.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/glyph_atlas.h"

namespace platform {

// What the last frame cost the GPU side: draw calls, state changes that sorting could not
// avoid (program, texture and blend switches), instances and triangles.
struct DrawStats {
  int drawCalls = 0;
  int stateChanges = 0;
  int instances = 0;
  long triangles = 0;
};

// The sky from the camera's background colour: the horizon (and the fog) a paler version of it,
// the zenith a deeper one, the ground's bounce light a warm dark one. The sky is drawn as a
// gradient from the horizon at 45 % of the frame's height to the zenith at its top.
struct Sky {
  engine::Vec3 horizon, zenith, ground;
};
Sky SkyOf(const engine::Color& clear);

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders, uploads the meshes and bakes the font. Textures are read when first
  // drawn, from texturesDir (empty: the "textures" folder beside the font's folder). False, with
  // the reason, when the context cannot do it or the font cannot be read.
  bool Init(const std::filesystem::path& fontPath, std::string& error, const std::filesystem::path& texturesDir = {});
  const GlyphAtlas& Atlas() const { return _atlas; }

  // Draws into the bound framebuffer, in the list's size with its bottom-left corner at (x, y)
  // (the letterboxed frame of a window), touching no pixel outside it.
  void Draw(const FrameDrawList& list, int x = 0, int y = 0);
  const DrawStats& LastStats() const { return _stats; }
  // The bound framebuffer's pixels as RGBA, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

 private:
  struct Gpu;
  // The shared uniforms, the frame's instances and batches; then the meshes [begin, end) of the list.
  // The solid meshes are list.meshes[0, solid).
  void BeginMeshes(const FrameDrawList& list, size_t solid);
  void DrawMeshes(const FrameDrawList& list, size_t begin, size_t end);
  // The GL state of a run of meshes (program, texture, look's uniforms, blending, depth writes,
  // culling: 0 none, 1 back faces, 2 back faces of a mirrored model), set where it changed.
  void SetMeshState(const MeshDraw& d, const MeshLook& look);
  void SetBlendAndDepth(const MeshLook& look);
  void SetCulling(int cull);
  // A run of `copies` of a small shape from the frame's batch buffer, its corners from
  // baseVertex on.
  void DrawBatch(PrimitiveShape shape, size_t copies, int baseVertex);
  void DrawBillboards(const FrameDrawList& list);
  void DrawOverlay(const FrameDrawList& list);
  void DrawSky(const FrameDrawList& list);
  std::unique_ptr<Gpu> _gpu;
  GlyphAtlas _atlas;
  DrawStats _stats;
  // The GL state the mesh runs last set (-1, 0: unknown), so that equal runs set nothing.
  struct MeshState {
    int variant = -1, look = -1, blend = -1, depthWrite = -1, cull = -1, lit = -1;
    unsigned texture = 0;
  } _mesh;
};

}  // namespace platform
