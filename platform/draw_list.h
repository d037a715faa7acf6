#pragma once
// One frame as plain data: the camera, the meshes to draw lit, and the 2D overlay (UI canvases,
// then immediate-mode GUI labels) as coloured, textured triangles in screen pixels. Building it
// walks the scene and needs no GL, so tests can check what would be drawn; the GL renderer only
// draws it.
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "platform/glyph_atlas.h"
#include "platform/primitives.h"
#include "platform/text_layout.h"

namespace platform {

struct CameraView {
  engine::Mat4 view{1};
  engine::Mat4 projection{1};
  engine::Color clear{0.19f, 0.30f, 0.47f, 1};
  engine::Vec3 position{0};
};

struct MeshDraw {
  PrimitiveShape shape;
  engine::Mat4 model{1};
  engine::Color color;
  bool lit = true;  // sprites and sparks are flat
};

struct Vertex2D {
  engine::Vec2 position;  // pixels, origin bottom-left
  engine::Vec2 uv;
  engine::Color color;
};

struct FrameDrawList {
  int width = 0, height = 0;
  CameraView camera;
  std::vector<MeshDraw> meshes;
  std::vector<Vertex2D> overlay;  // triangles, in drawing order

  // An axis-aligned solid rectangle (min and max corners in pixels).
  void AddRect(const GlyphAtlas& atlas, engine::Vec2 min, engine::Vec2 max, const engine::Color& color);
  // A solid quad by its four corners (bottom-left, top-left, top-right, bottom-right).
  void AddQuad(const GlyphAtlas& atlas, const engine::Vec2 (&corners)[4], const engine::Color& color);
  void AddText(const GlyphAtlas& atlas, std::string_view text, const TextBox& box, const engine::Color& color);
};

// The camera the frame uses when the scene has none: at (0, 3, -10) looking down +z, with a
// 60-degree vertical field of view.
CameraView DefaultCamera(int width, int height);
// A left-handed perspective (the world is y up, z forward) for a camera placed by its world
// matrix.
CameraView MakeCamera(const engine::Mat4& cameraToWorld, float verticalFovDegrees, float nearPlane, float farPlane,
                      int width, int height);

// The world point on screen, in pixels from the bottom-left, and its depth; false when behind.
bool ProjectToScreen(const CameraView& camera, int width, int height, const engine::Vec3& world, engine::Vec3& screen);

// The active scene as it would be drawn at this size.
FrameDrawList BuildDrawList(engine::Engine& engine, const GlyphAtlas& atlas, int width, int height);

}  // namespace platform
