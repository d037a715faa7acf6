#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene_object.h"
#include "platform/scene_collect.h"

namespace platform {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

namespace {

PrimitiveShape ShapeOf(engine::PrimitiveType t) {
  switch (t) {
    case engine::PrimitiveType::Sphere: return PrimitiveShape::Sphere;
    case engine::PrimitiveType::Capsule: return PrimitiveShape::Capsule;
    case engine::PrimitiveType::Cylinder: return PrimitiveShape::Cylinder;
    case engine::PrimitiveType::Cube: return PrimitiveShape::Cube;
    case engine::PrimitiveType::Plane: return PrimitiveShape::Plane;
    case engine::PrimitiveType::Quad: return PrimitiveShape::Quad;
    case engine::PrimitiveType::Gem: return PrimitiveShape::Gem;
    case engine::PrimitiveType::Arch: return PrimitiveShape::Arch;
    case engine::PrimitiveType::Door: return PrimitiveShape::Door;
    case engine::PrimitiveType::Character: return PrimitiveShape::Character;
    case engine::PrimitiveType::Rock: return PrimitiveShape::Rock;
    case engine::PrimitiveType::Tree: return PrimitiveShape::Tree;
    case engine::PrimitiveType::Bank: return PrimitiveShape::Bank;
  }
  return PrimitiveShape::Cube;
}

Color Tint(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool Shown(const engine::Component& c) { return c.Enabled() && c.GetSceneObject().ActiveInHierarchy(); }

// Queues at or past this one are see-through and drawn after the solid ones, far to near.
constexpr int kTransparentQueue = 2500;

}  // namespace

void CollectCamera(engine::Scene& scene, FrameDrawList& list) {
  const engine::Camera* camera = nullptr;
  for (const engine::Camera* c : scene.FindAll<engine::Camera>())
    if (Shown(*c) && c->GetSceneObject().Tag() == "MainCamera") {
      camera = c;
      break;
    }
  // Without a main camera, the one drawn last (the highest depth) is what the player sees.
  if (!camera)
    for (const engine::Camera* c : scene.FindAll<engine::Camera>())
      if (Shown(*c) && (!camera || c->depth > camera->depth)) camera = c;
  if (!camera) return;
  // The camera's own projection follows the engine's screen; the frame may be drawn at another
  // size (a screenshot), so the aspect is the frame's.
  const float aspect = camera->aspectOverride > 0 ? camera->aspectOverride
                       : list.height > 0         ? float(list.width) / float(list.height)
                                                   : 1.0f;
  if (camera->orthographic) {
    const float h = camera->orthographicSize, w = h * aspect;
    list.camera.projection = glm::ortho(-w, w, -h, h, camera->nearClipPlane, camera->farClipPlane);
  } else {
    list.camera.projection =
        glm::perspective(glm::radians(camera->fieldOfView), aspect, camera->nearClipPlane, camera->farClipPlane);
  }
  list.camera.view = camera->WorldToCameraMatrix();
  list.camera.clear = camera->backgroundColor;
  list.camera.position = camera->GetTransform().Position();
}

void CollectMeshes(engine::Scene& scene, const GlyphAtlas& atlas, FrameDrawList& list) {
  struct Item {
    MeshDraw draw;
    int queue;
    float distance;
  };
  std::vector<Item> items;
  auto add = [&](const engine::Renderer& r, PrimitiveShape shape, const Mat4& model, Color color, bool lit) {
    const engine::Material* m = r.DrawMaterial();
    const int queue = m ? m->EffectiveRenderQueue() : engine::Material::kGeometryQueue;
    if (m) color = Tint(color, m->color);
    if (color.a <= 0) return;
    const float distance = glm::length(Vec3(model[3]) - list.camera.position);
    items.push_back({{shape, model, color, lit}, queue, distance});
  };
  for (const engine::MeshRenderer* r : scene.FindAll<engine::MeshRenderer>())
    if (Shown(*r)) add(*r, ShapeOf(r->mesh), r->GetTransform().LocalToWorld(), Color{}, true);
  for (const engine::SpriteRenderer* r : scene.FindAll<engine::SpriteRenderer>()) {
    if (!Shown(*r)) continue;
    const Mat4 model = glm::scale(r->GetTransform().LocalToWorld(), Vec3(r->size, 1));
    add(*r, PrimitiveShape::Quad, model, r->color, false);
  }
  // Live particles as small sparks around their emitter, spreading as the cycle goes on: the
  // effect keeps counts and lifetimes, not positions.
  for (const engine::ParticleSystem* p : scene.FindAll<engine::ParticleSystem>()) {
    if (!Shown(*p) || p->ParticleCount() == 0) continue;
    const Vec3 origin = p->GetTransform().Position();
    const float spread = 0.3f + 1.5f * std::clamp(p->CycleTime() / std::max(p->duration, 0.01f), 0.0f, 1.0f);
    const int shown = std::min(p->ParticleCount(), 64);
    for (int i = 0; i < shown; ++i) {
      // Points spread evenly over a sphere (a golden-angle spiral).
      const float y = 1 - 2 * (float(i) + 0.5f) / float(shown);
      const float ring = std::sqrt(std::max(0.0f, 1 - y * y)), a = 2.39996f * float(i);
      const Vec3 at = origin + spread * Vec3(ring * std::cos(a), y, ring * std::sin(a));
      const Mat4 model = glm::scale(glm::translate(Mat4(1), at), Vec3(0.08f));
      items.push_back({{PrimitiveShape::Cube, model, Color{1, 0.85f, 0.3f, 1}, false},
                       engine::Material::kGeometryQueue, 0});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    const bool at = a.queue >= kTransparentQueue, bt = b.queue >= kTransparentQueue;
    if (at != bt) return !at;
    if (a.queue != b.queue) return a.queue < b.queue;
    return at && a.distance > b.distance;
  });
  for (const Item& i : items) list.meshes.push_back(i.draw);

  // 3D text as screen text at its projected place, sized by its distance.
  for (const engine::TextMesh* t : scene.FindAll<engine::TextMesh>()) {
    if (!Shown(*t) || t->text.empty()) continue;
    const engine::Transform& tr = t->GetTransform();
    // characterSize is the world height of a line at the font's own size (taken as 13).
    const float worldHeight = t->characterSize * (t->fontSize > 0 ? float(t->fontSize) / 13.0f : 1.0f) *
                              tr.LossyScale().y;
    Vec3 base, top;
    if (!ProjectToScreen(list.camera, list.width, list.height, tr.Position(), base) ||
        !ProjectToScreen(list.camera, list.width, list.height, tr.Position() + tr.Up() * worldHeight, top))
      continue;
    const float size = glm::length(engine::Vec2(top) - engine::Vec2(base));
    if (size < 2) continue;
    TextBox box{base.x - 2000, base.y - size, 4000, size * 2, size, HAlign::Center, VAlign::Middle};
    list.AddText(atlas, t->text, box, t->color);
  }
}

}  // namespace platform
