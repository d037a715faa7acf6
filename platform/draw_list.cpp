#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "platform/scene_collect.h"

namespace platform {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

// Whether a box lies wholly off a frame of that size (no size: nothing is).
bool Offscreen(Vec2 lo, Vec2 hi, int width, int height) {
  return width > 0 && height > 0 && (hi.x <= 0 || hi.y <= 0 || lo.x >= float(width) || lo.y >= float(height));
}

// The laid-out texts of this thread's frames (drawing is on one thread; tests may use others).
TextLayoutCache& Layouts() {
  thread_local TextLayoutCache cache;
  return cache;
}

// Calls f with each glyph of the text placed in the box.
template <class F>
void ForEachGlyph(const GlyphAtlas& atlas, std::string_view text, const TextBox& box, F&& f) {
  const Vec2 corner(box.x, box.y);
  for (const GlyphQuad& unit : Layouts().Layout(atlas, text, box))
    f(GlyphQuad{corner + unit.min * box.size, corner + unit.max * box.size, unit.uvMin, unit.uvMax});
}

bool Offscreen(const Vec2 (&c)[4], int width, int height) {
  return Offscreen(glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
                   glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3])), width, height);
}

}  // namespace

void FrameDrawList::AddQuad(const GlyphAtlas& atlas, const Vec2 (&c)[4], const Color& color) {
  if (color.a <= 0 || Offscreen(c, width, height)) return;
  const Vec2 uv = atlas.SolidTexel();
  for (int i : {0, 1, 2, 0, 2, 3}) overlay.push_back({c[i], uv, color});
}

void FrameDrawList::AddRect(const GlyphAtlas& atlas, Vec2 min, Vec2 max, const Color& color) {
  const Vec2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
  AddQuad(atlas, corners, color);
}

void FrameDrawList::AddText(const GlyphAtlas& atlas, std::string_view text, const TextBox& box, const Color& color) {
  if (color.a <= 0) return;
  ForEachGlyph(atlas, text, box, [&](const GlyphQuad& q) {
    if (Offscreen(q.min, q.max, width, height)) return;
    // uvMin is the glyph's top-left texel, which sits at the quad's top (max.y) on screen.
    const Vertex2D bl{q.min, {q.uvMin.x, q.uvMax.y}, color, OverlayMode::Glyph};
    const Vertex2D tl{{q.min.x, q.max.y}, q.uvMin, color, OverlayMode::Glyph};
    const Vertex2D tr{q.max, {q.uvMax.x, q.uvMin.y}, color, OverlayMode::Glyph};
    const Vertex2D br{{q.max.x, q.min.y}, q.uvMax, color, OverlayMode::Glyph};
    for (const Vertex2D* v : {&bl, &tl, &tr, &bl, &tr, &br}) overlay.push_back(*v);
  });
}

int FrameDrawList::LookIndex(const MeshLook& look) {
  if (looks.empty()) looks.emplace_back();
  for (size_t i = 0; i < looks.size(); ++i)
    if (looks[i] == look) return int(i);
  looks.push_back(look);
  return int(looks.size() - 1);
}

int FrameDrawList::SpriteIndex(const std::string& name) {
  for (size_t i = 0; i < sprites.size(); ++i)
    if (sprites[i] == name) return int(i);
  sprites.push_back(name);
  return int(sprites.size() - 1);
}

void FrameDrawList::AddImage(const std::string& texture, const Vec2 (&c)[4], const Color& color, Vec2 uvMin,
                             Vec2 uvMax) {
  if (color.a <= 0 || Offscreen(c, width, height)) return;
  const size_t first = overlay.size();
  // Pictures are stored top row first; v runs down the picture, up the screen.
  const Vec2 uv[4] = {{uvMin.x, uvMax.y}, uvMin, {uvMax.x, uvMin.y}, uvMax};
  for (int i : {0, 1, 2, 0, 2, 3}) overlay.push_back({c[i], uv[i], color, OverlayMode::Picture});
  if (!overlayBatches.empty() && overlayBatches.back().texture == texture &&
      overlayBatches.back().first + overlayBatches.back().count == first) {
    overlayBatches.back().count += 6;
  } else {
    overlayBatches.push_back({first, 6, texture});
  }
}

void FrameDrawList::AddPolygon(const GlyphAtlas& atlas, const std::vector<Vec2>& p, const Color& color) {
  if (p.size() < 3 || color.a <= 0) return;
  const Vec2 uv = atlas.SolidTexel();
  for (size_t i = 1; i + 1 < p.size(); ++i)
    for (const Vec2& v : {p[0], p[i], p[i + 1]}) overlay.push_back({v, uv, color});
}

void FrameDrawList::AddRoundedRect(const GlyphAtlas& atlas, Vec2 min, Vec2 max, float radius, const Color& color,
                                   bool squareTop) {
  // Nothing to draw when it is clear or wholly off the frame (a panel slid out of view).
  if (color.a <= 0 || Offscreen(min, max, width, height)) return;
  const Vec2 size = max - min;
  radius = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
  if (radius < 0.5f) {
    AddRect(atlas, min, max, color);
    return;
  }
  // A cross of two rectangles and a fan in each corner: the big area in a few big triangles,
  // which a software renderer fills far faster than a fan of slivers across the whole panel.
  AddRect(atlas, {min.x + radius, min.y}, {max.x - radius, max.y}, color);
  const float sideTop = squareTop ? max.y : max.y - radius;
  if (sideTop - min.y > radius) {
    AddRect(atlas, {min.x, min.y + radius}, {min.x + radius, sideTop}, color);
    AddRect(atlas, {max.x - radius, min.y + radius}, {max.x, sideTop}, color);
  }
  const Vec2 uv = atlas.SolidTexel();
  const int steps = radius > 12 ? 8 : 4;
  const Vec2 centres[4] = {{max.x - radius, max.y - radius}, {min.x + radius, max.y - radius},
                           {min.x + radius, min.y + radius}, {max.x - radius, min.y + radius}};
  for (int corner = squareTop ? 2 : 0; corner < 4; ++corner) {
    Vec2 prev = centres[corner] + radius * Vec2(std::cos(std::numbers::pi_v<float> * 0.5f * float(corner)),
                                                std::sin(std::numbers::pi_v<float> * 0.5f * float(corner)));
    for (int i = 1; i <= steps; ++i) {
      const float a = std::numbers::pi_v<float> * 0.5f * (float(corner) + float(i) / float(steps));
      const Vec2 next = centres[corner] + radius * Vec2(std::cos(a), std::sin(a));
      for (const Vec2& v : {centres[corner], prev, next}) overlay.push_back({v, uv, color});
      prev = next;
    }
  }
}

void FrameDrawList::AddOutlinedText(const GlyphAtlas& atlas, std::string_view text, const TextBox& box,
                                    const Color& color, bool outline) {
  if (color.a <= 0) return;
  // The outline is a dark ring a width wide around the glyph (read from the atlas's distances),
  // the shadow the glyph moved right and down: the shader draws both under the glyph in a quad
  // grown to hold them, so a glyph is one quad blended once.
  const float w = std::clamp(box.size * 0.06f, 1.0f, 3.0f);
  const Color dark{0.12f, 0.08f, 0.20f, color.a * 0.85f};
  const OverlayMode mode = outline ? OverlayMode::Outlined : OverlayMode::Shadowed;
  const Vec2 below(outline ? w : 0, 1.4f * w), above(w * (outline ? 1.0f : 0.6f), outline ? w : 0);
  ForEachGlyph(atlas, text, box, [&](const GlyphQuad& q) {
    const Vec2 lo = q.min - below, hi = q.max + above, size = q.max - q.min;
    if (size.x <= 0 || size.y <= 0 || Offscreen(lo, hi, width, height)) return;
    // Atlas units per pixel; v runs down the atlas, up the screen.
    const Vec2 perPixel((q.uvMax.x - q.uvMin.x) / size.x, (q.uvMax.y - q.uvMin.y) / size.y);
    auto at = [&](Vec2 p) {
      return Vertex2D{p,
                      {q.uvMin.x + (p.x - q.min.x) * perPixel.x, q.uvMin.y + (q.max.y - p.y) * perPixel.y},
                      color,
                      mode,
                      {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y},
                      {w * perPixel.x, -w * perPixel.y},
                      w,
                      dark};
    };
    const Vertex2D bl = at(lo), tl = at({lo.x, hi.y}), tr = at(hi), br = at({hi.x, lo.y});
    for (const Vertex2D* v : {&bl, &tl, &tr, &bl, &tr, &br}) overlay.push_back(*v);
  });
}

CameraView MakeCamera(const Mat4& cameraToWorld, float fov, float nearPlane, float farPlane, int width, int height) {
  CameraView c;
  // The view drops any scale the camera's object carries.
  const Vec3 position(cameraToWorld[3]);
  const Vec3 forward = glm::normalize(Vec3(cameraToWorld[2]));
  const Vec3 up = glm::normalize(Vec3(cameraToWorld[1]));
  c.position = position;
  c.forward = forward;
  c.view = glm::lookAtLH(position, position + forward, up);
  const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  c.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
  return c;
}

CameraView DefaultCamera(int width, int height) {
  Mat4 m = glm::translate(Mat4(1), Vec3(0, 3, -10));
  return MakeCamera(m, 60, 0.3f, 1000, width, height);
}

bool ProjectToScreen(const CameraView& camera, int width, int height, const Vec3& world, Vec3& screen) {
  const engine::Vec4 clip = camera.projection * camera.view * engine::Vec4(world, 1);
  if (clip.w <= 1e-6f) return false;
  const Vec3 ndc = Vec3(clip) / clip.w;
  screen = {(ndc.x * 0.5f + 0.5f) * float(width), (ndc.y * 0.5f + 0.5f) * float(height), clip.w};
  return true;
}

void FrameDrawList::Reset(int frameWidth, int frameHeight) {
  width = frameWidth;
  height = frameHeight;
  camera = DefaultCamera(frameWidth, frameHeight);
  looks.clear();
  meshes.clear();
  billboards.clear();
  sprites.clear();
  overlay.clear();
  overlayBatches.clear();
  time = 0;
  fog = true;
}

void BuildDrawList(engine::Engine& engine, const GlyphAtlas& atlas, int width, int height, FrameDrawList& list) {
  list.Reset(width, height);
  if (engine.HasScene()) {
    CollectCamera(engine.GetActiveScene(), list);
    CollectMeshes(engine.GetActiveScene(), atlas, list);
    CollectCanvases(engine.GetActiveScene(), atlas, list);
  }
  CollectGuiLabels(engine, atlas, list);
  Layouts().EndFrame();
}

FrameDrawList BuildDrawList(engine::Engine& engine, const GlyphAtlas& atlas, int width, int height) {
  FrameDrawList list;
  BuildDrawList(engine, atlas, width, height, list);
  return list;
}

}  // namespace platform
