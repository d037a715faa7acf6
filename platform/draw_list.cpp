#include "platform/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene_collect.h"

namespace platform {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

void FrameDrawList::AddQuad(const GlyphAtlas& atlas, const Vec2 (&c)[4], const Color& color) {
  const Vec2 uv = atlas.SolidTexel();
  for (int i : {0, 1, 2, 0, 2, 3}) overlay.push_back({c[i], uv, color});
}

void FrameDrawList::AddRect(const GlyphAtlas& atlas, Vec2 min, Vec2 max, const Color& color) {
  const Vec2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
  AddQuad(atlas, corners, color);
}

void FrameDrawList::AddText(const GlyphAtlas& atlas, std::string_view text, const TextBox& box, const Color& color) {
  for (const GlyphQuad& q : LayoutText(atlas, text, box)) {
    // uvMin is the glyph's top-left texel, which sits at the quad's top (max.y) on screen.
    const Vertex2D bl{q.min, {q.uvMin.x, q.uvMax.y}, color};
    const Vertex2D tl{{q.min.x, q.max.y}, q.uvMin, color};
    const Vertex2D tr{q.max, {q.uvMax.x, q.uvMin.y}, color};
    const Vertex2D br{{q.max.x, q.min.y}, q.uvMax, color};
    for (const Vertex2D* v : {&bl, &tl, &tr, &bl, &tr, &br}) overlay.push_back(*v);
  }
}

CameraView MakeCamera(const Mat4& cameraToWorld, float fov, float nearPlane, float farPlane, int width, int height) {
  CameraView c;
  // The view drops any scale the camera's object carries.
  const Vec3 position(cameraToWorld[3]);
  const Vec3 forward = glm::normalize(Vec3(cameraToWorld[2]));
  const Vec3 up = glm::normalize(Vec3(cameraToWorld[1]));
  c.position = position;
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

FrameDrawList BuildDrawList(engine::Engine& engine, const GlyphAtlas& atlas, int width, int height) {
  FrameDrawList list;
  list.width = width;
  list.height = height;
  list.camera = DefaultCamera(width, height);
  if (engine.HasScene()) {
    CollectCamera(engine.ActiveScene(), list);
    CollectMeshes(engine.ActiveScene(), atlas, list);
    CollectCanvases(engine.ActiveScene(), atlas, list);
  }
  CollectGuiLabels(engine, atlas, list);
  return list;
}

}  // namespace platform
