#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numeric>

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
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
Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Shown(const engine::Component& c) { return c.Enabled() && c.GetSceneObject().ActiveInHierarchy(); }

bool Contains(const std::string& text, std::string_view word) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower.find(word) != std::string::npos;
}

// What a material asks of the GPU, in the terms of the standard shader's parameters.
MeshLook LookOf(const engine::Material* m, PrimitiveShape shape, bool lit, float& alphaOut) {
  MeshLook look;
  look.lit = lit;
  if (shape == PrimitiveShape::Gem || shape == PrimitiveShape::GemFar || shape == PrimitiveShape::GemFarther)
    look.gloss = 0.9f;
  if (!m) return look;
  look.texture = m->mainTexture;
  look.tiling = m->mainTextureScale;
  look.offset = m->mainTextureOffset;
  if (m->HasVector("_Center") && m->HasFloat("_Power")) {
    look.bendCenter = Vec3(m->GetVector("_Center"));
    look.bendPower = m->GetFloat("_Power");
    if (m->HasFloat("_Offset")) {
      look.bend = 2;
      look.bendOffset = m->GetFloat("_Offset");
    } else {
      look.bend = 1;
      const Vec3 d(m->GetVector("_Direction"));
      if (m->HasVector("_Direction") && glm::length(d) > 1e-6f) look.bendDirection = d;
    }
  }
  if (m->HasFloat("_Glossiness")) look.gloss = m->GetFloat("_Glossiness");
  if (Contains(m->shader, "unlit")) look.lit = false;
  const bool additive = m->HasInt("_DstBlend") && m->GetInt("_DstBlend") == 1;
  const bool seeThrough = m->EffectiveRenderQueue() >= kTransparentQueue || m->GetFloat("_Mode") >= 2 ||
                          m->IsKeywordEnabled("_ALPHABLEND_ON") || m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON") ||
                          m->color.a < 1;
  look.blend = additive ? Blend::Additive : seeThrough ? Blend::Alpha : Blend::Opaque;
  look.depthWrite = m->HasInt("_ZWrite") ? m->GetInt("_ZWrite") != 0 : look.blend == Blend::Opaque;
  alphaOut = m->color.a;
  return look;
}

// The character's pose, from its animator: the state's name when it says what it is (a name
// with "run", "end"/"win"/"dance"/"cheer", "collect"/"happy"), else the "IsRunning" flag.
enum class Pose { Idle, Run, Cheer, Collected };

const engine::Animator* AnimatorOf(const engine::SceneObject& o) {
  for (const engine::SceneObject* p = &o; p; p = p->Parent())
    if (const auto* a = p->GetComponent<engine::Animator>(); a && a->Enabled()) return a;
  return nullptr;
}

Pose PoseOf(const engine::Animator* a) {
  if (!a) return Pose::Idle;
  const std::string& s = a->CurrentState();
  if (Contains(s, "collect") || Contains(s, "happy")) return Pose::Collected;
  if (Contains(s, "end") || Contains(s, "win") || Contains(s, "dance") || Contains(s, "cheer")) return Pose::Cheer;
  if (Contains(s, "run")) return Pose::Run;
  if (a->HasParameter("IsRunning") && a->GetBool("IsRunning")) return Pose::Run;
  return Pose::Idle;
}

Mat4 Joint(const Mat4& parent, Vec3 at, float aboutX, float aboutZ) {
  Mat4 m = glm::translate(parent, at);
  m = glm::rotate(m, glm::radians(aboutZ), Vec3(0, 0, 1));
  return glm::rotate(m, glm::radians(aboutX), Vec3(1, 0, 0));
}

// The character's five parts placed for a pose at time t of it.
void PoseCharacter(const Mat4& model, Pose pose, float t, std::vector<std::pair<PrimitiveShape, Mat4>>& out) {
  const float tau = 6.2831853f;
  float bob = 0, lean = 0, swing = 0, armZ = 6, armWave = 0, legSpread = 0;
  switch (pose) {
    case Pose::Idle: bob = 0.01f * std::sin(t * tau * 0.5f); break;
    case Pose::Run: {
      const float phase = t * tau * 1.6f;
      bob = 0.045f * std::abs(std::sin(phase));
      lean = 10;
      swing = std::sin(phase);
      break;
    }
    case Pose::Cheer: {
      bob = 0.14f * std::abs(std::sin(t * tau * 1.2f));
      armZ = 150;
      armWave = 18 * std::sin(t * tau * 2.4f);
      legSpread = 8;
      break;
    }
    case Pose::Collected: {
      // A hop with the arms thrown up, then back to running.
      const float k = std::clamp(t / 0.6f, 0.0f, 1.0f);
      bob = 0.18f * std::sin(k * 3.14159f);
      armZ = 6 + 130 * std::sin(k * 3.14159f);
      swing = std::sin(t * tau * 1.6f) * k;
      lean = 10 * k;
      break;
    }
  }
  const Mat4 body = glm::rotate(glm::translate(model, Vec3(0, bob, 0)), glm::radians(lean), Vec3(1, 0, 0));
  out.emplace_back(PrimitiveShape::CharacterBody, body);
  for (float side : {-1.0f, 1.0f}) {
    // Arms swing against the legs; the right arm (+x) goes back as the right leg goes forward.
    out.emplace_back(PrimitiveShape::CharacterArm,
                     Joint(body, {side * kShoulderX, kShoulderY, 0}, side * 38 * swing, side * (armZ + armWave)));
    out.emplace_back(PrimitiveShape::CharacterLeg,
                     Joint(body, {side * kHipX, kHipY, 0}, -side * 42 * swing, side * legSpread));
  }
}

}  // namespace

void CollectCamera(engine::Scene& scene, FrameDrawList& list) {
  const engine::Camera* camera = engine::Camera::Main();
  if (camera && (&camera->GetScene() != &scene || !Shown(*camera))) camera = nullptr;
  // Without a main camera, the one drawn last (the highest depth) is what the player sees.
  if (!camera)
    for (const engine::Camera* c : scene.FindAll<engine::Camera>())
      if (Shown(*c) && (!camera || c->depth > camera->depth)) camera = c;
  if (!camera) {
    list.fog = false;
    return;
  }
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
  list.camera.forward = camera->GetTransform().Forward();
}

// Beyond the end of the fog everything is the horizon's colour: nothing there is drawn.
constexpr float kFogEnd = 140;

void CollectMeshes(engine::Scene& scene, const GlyphAtlas& atlas, FrameDrawList& list) {
  const engine::RenderList* registry = engine::RenderList::Of(scene.GetEngine());
  if (!registry) return;
  // What the camera cannot see is not drawn: the frustum's planes, tested against each
  // renderer's box where the world bending puts it.
  const engine::FrustumPlanes planes = engine::geometry::PlanesFromMatrix(list.camera.projection * list.camera.view);
  const Vec3 ahead = [&] {
    const Vec3 f(list.camera.forward.x, 0, list.camera.forward.z);
    return glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
  }();
  auto visible = [&](const engine::Renderer& r, const engine::Material* m) {
    engine::Bounds box = r.WorldBounds();
    if (list.fog && glm::length(box.center - list.camera.position) - glm::length(box.extents) > kFogEnd) return false;
    if (m && m->HasVector("_Center") && m->HasFloat("_Power")) {
      // The box moved as the vertex shader moves its centre, grown by the move so that a
      // tall thing bent down into view is kept.
      const Vec3 centre(m->GetVector("_Center"));
      float d = glm::dot(box.center - centre, ahead);
      d = m->HasFloat("_Offset") ? std::max(0.0f, d - m->GetFloat("_Offset")) : std::max(0.0f, d);
      Vec3 dir(0, -1, 0);
      if (!m->HasFloat("_Offset") && m->HasVector("_Direction") && glm::length(Vec3(m->GetVector("_Direction"))) > 1e-6f)
        dir = Vec3(m->GetVector("_Direction"));
      const Vec3 move = dir * (m->GetFloat("_Power") * 0.001f * d * d);
      box.center += move * 0.5f;
      box.extents += glm::abs(move) * 0.5f + glm::length(box.extents) * 0.1f;
    }
    return engine::geometry::TestPlanesAABB(planes, box);
  };
  list.time = float(scene.GetEngine().GetTime().time);
  if (list.looks.empty()) list.looks.emplace_back();
  struct Item {
    MeshDraw draw;
    float distance;
    float top;  // of the world box: large pieces lying on others are drawn first
  };
  std::vector<Item> items;
  items.reserve(registry->Renderers().size() + 16);
  std::vector<std::pair<PrimitiveShape, Mat4>> parts;
  auto add = [&](const engine::Material* m, PrimitiveShape shape, const Mat4& model, Color color, bool lit, float top,
                 const std::string* picture = nullptr) {
    float alpha = 1;
    MeshLook look = LookOf(m, shape, lit, alpha);
    if (picture) {
      // A sprite is a flat picture, its own texture when it names one, blended by its alpha.
      if (!picture->empty()) look.texture = *picture;
      look.blend = Blend::Alpha;
      look.depthWrite = false;
    }
    if (m) color = Tint(color, m->color);
    if (color.a <= 0) return;
    int queue = m ? m->EffectiveRenderQueue() : engine::Material::kGeometryQueue;
    // Whatever blends is drawn with the see-through meshes, after every solid one.
    if (look.blend != Blend::Opaque) queue = std::max(queue, 3000);
    const float distance = glm::length(Vec3(model[3]) - list.camera.position);
    const int index = list.LookIndex(look);
    // Big pieces (the ground, the water) go last among the solid ones, so that the depth test
    // skips their pixels under everything else: the software renderer pays per pixel shaded.
    const float reach = glm::length(Vec3(model[0])) + glm::length(Vec3(model[1])) + glm::length(Vec3(model[2]));
    const bool large = shape == PrimitiveShape::Plane ? reach > 3 : reach > 30;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    items.push_back({{shape, model, color, look.lit, index, queue, large, mirrored}, distance, top});
  };
  for (const engine::Renderer* r : registry->Renderers()) {
    if (!Shown(*r) || &r->GetScene() != &scene) continue;
    if (!visible(*r, r->DrawMaterial())) continue;
    const Mat4 world = r->GetTransform().LocalToWorld();
    const engine::Bounds box = r->WorldBounds();
    const float top = box.center.y + box.extents.y;
    if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(r)) {
      if (mesh->mesh == engine::PrimitiveType::Character) {
        // The runner in parts, posed by its animator's state.
        const engine::Animator* animator = AnimatorOf(mesh->GetSceneObject());
        const Pose pose = PoseOf(animator);
        const float t = pose == Pose::Collected || pose == Pose::Cheer ? animator->StateTime() : list.time;
        parts.clear();
        PoseCharacter(world, pose, t, parts);
        for (const auto& [shape, model] : parts) add(r->DrawMaterial(), shape, model, Color{}, true, top);
        continue;
      }
      const engine::Material* m = r->DrawMaterial();
      const bool bends = m && m->HasVector("_Center") && m->HasFloat("_Power");
      const PrimitiveShape shape =
          DrawnShape(ShapeOf(mesh->mesh), world, glm::length(Vec3(world[3]) - list.camera.position), bends);
      add(r->DrawMaterial(), shape, world, Color{}, true, top);
    } else if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(r)) {
      const Mat4 model = glm::scale(world, Vec3(sprite->size, 1));
      add(r->DrawMaterial(), PrimitiveShape::Quad, model, sprite->color, false, top, &sprite->sprite);
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    const bool at = a.draw.queue >= kTransparentQueue, bt = b.draw.queue >= kTransparentQueue;
    if (at != bt) return !at;
    if (a.draw.queue != b.draw.queue) return a.draw.queue < b.draw.queue;
    if (at) return a.distance > b.distance;
    if (a.draw.large != b.draw.large) return b.draw.large;
    // The ground's layers from the highest down: the water under the path and the banks is
    // then only shaded where it shows.
    if (a.draw.large) return a.top != b.top ? a.top > b.top : a.distance < b.distance;
    // Solid meshes grouped by look, then shape (each group is one instanced draw), near to far
    // within a group, so that the depth test spares the pixels of what is hidden.
    if (a.draw.look != b.draw.look) return a.draw.look < b.draw.look;
    const bool af = IsFacetedShape(a.draw.shape), bf = IsFacetedShape(b.draw.shape);
    if (af != bf) return af;  // faceted and smooth shapes are drawn by two programs
    if (a.draw.shape != b.draw.shape) return a.draw.shape < b.draw.shape;
    if (a.draw.mirrored != b.draw.mirrored) return b.draw.mirrored;
    return a.distance < b.distance;
  });
  list.meshes.reserve(items.size());
  for (const Item& i : items) list.meshes.push_back(i.draw);

  // Particles: camera-facing squares that grow or shrink and change colour over their life.
  struct Far {
    float distance;
    size_t index;
  };
  for (const engine::ParticleSystem* p : registry->Particles()) {
    if (!Shown(*p) || &p->GetScene() != &scene || p->Live().empty()) continue;
    const Mat4 world = p->GetTransform().LocalToWorld();
    const float scale = p->GetTransform().LossyScale().y;
    const int sprite = list.SpriteIndex(p->sprite);
    for (const engine::Particle& q : p->Live()) {
      const float life = q.age + q.life;
      const float k = life > 0 ? std::clamp(q.age / life, 0.0f, 1.0f) : 1.0f;
      Color c = Lerp(p->startColor, p->endColor, k);
      // A quick fade-in, so a burst does not pop.
      c.a *= std::min(1.0f, q.age * 12 + 0.2f);
      const float size = (p->startSize + (p->endSize - p->startSize) * k) * scale;
      if (c.a <= 0.003f || size <= 0) continue;
      list.billboards.push_back(
          {Vec3(world * engine::Vec4(q.position, 1)), size, q.spin + q.age * 1.5f, c, sprite, p->additive});
      if (list.billboards.size() >= 6000) break;
    }
  }
  if (list.billboards.size() > 1) {
    std::vector<Far> order(list.billboards.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = {glm::length(list.billboards[i].position - list.camera.position), i};
    std::stable_sort(order.begin(), order.end(), [](const Far& a, const Far& b) { return a.distance > b.distance; });
    std::vector<Billboard> sorted;
    sorted.reserve(order.size());
    for (const Far& f : order) sorted.push_back(list.billboards[f.index]);
    list.billboards = std::move(sorted);
  }

  // 3D text as outlined screen text at its projected place, sized by its distance.
  for (const engine::TextMesh* t : registry->Texts()) {
    if (!Shown(*t) || &t->GetScene() != &scene || t->text.empty()) continue;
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
    // Centred on its point without wrapping (no width), so its layout keeps while it nears.
    TextBox box{base.x, base.y - size, 0, size * 2, size, HAlign::Center, VAlign::Middle};
    list.AddOutlinedText(atlas, t->text, box, t->color, size >= 10);
  }
}

}  // namespace platform
