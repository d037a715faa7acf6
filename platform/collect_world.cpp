#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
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

// Whether the text holds the (lower-case) word, whatever the text's case; without a copy.
bool Contains(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         }) != text.end();
}

// The standard shader's parameter names, made once: a name of more than fifteen characters
// would otherwise be a fresh string on the heap at each look up.
struct ParameterNames {
  const std::string center = "_Center", power = "_Power", offset = "_Offset", direction = "_Direction",
                    glossiness = "_Glossiness", dstBlend = "_DstBlend", mode = "_Mode", zWrite = "_ZWrite",
                    alphaBlend = "_ALPHABLEND_ON", alphaPremultiply = "_ALPHAPREMULTIPLY_ON";
};
const ParameterNames& Names() {
  static const ParameterNames names;
  return names;
}

// What a material asks of the GPU, in the terms of the standard shader's parameters.
MeshLook LookOf(const engine::Material* m, PrimitiveShape shape, bool lit) {
  MeshLook look;
  look.lit = lit;
  if (shape == PrimitiveShape::Gem || shape == PrimitiveShape::GemFar || shape == PrimitiveShape::GemFarther)
    look.gloss = 0.9f;
  if (!m) return look;
  const ParameterNames& n = Names();
  look.texture = m->mainTexture;
  look.tiling = m->mainTextureScale;
  look.offset = m->mainTextureOffset;
  if (m->HasVector(n.center) && m->HasFloat(n.power)) {
    look.bendCenter = Vec3(m->GetVector(n.center));
    look.bendPower = m->GetFloat(n.power);
    if (m->HasFloat(n.offset)) {
      look.bend = 2;
      look.bendOffset = m->GetFloat(n.offset);
    } else {
      look.bend = 1;
      const Vec3 d(m->GetVector(n.direction));
      if (m->HasVector(n.direction) && glm::length(d) > 1e-6f) look.bendDirection = d;
    }
  }
  if (m->HasFloat(n.glossiness)) look.gloss = m->GetFloat(n.glossiness);
  if (Contains(m->shader, "unlit")) look.lit = false;
  const bool additive = m->HasInt(n.dstBlend) && m->GetInt(n.dstBlend) == 1;
  const bool seeThrough = m->EffectiveRenderQueue() >= kTransparentQueue || m->GetFloat(n.mode) >= 2 ||
                          m->IsKeywordEnabled(n.alphaBlend) || m->IsKeywordEnabled(n.alphaPremultiply) ||
                          m->color.a < 1;
  look.blend = additive ? Blend::Additive : seeThrough ? Blend::Alpha : Blend::Opaque;
  look.depthWrite = m->HasInt(n.zWrite) ? m->GetInt(n.zWrite) != 0 : look.blend == Blend::Opaque;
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

namespace {

// A material's look as the renderers that share it are drawn this frame: worked out once a frame
// for each material and kind of use (renderers of one material file or prefab share theirs),
// not once a renderer. Kept from frame to frame, so that building a frame allocates nothing.
struct LookMemo {
  const engine::Material* material = nullptr;
  uint64_t frame = 0;  // the build it was worked out in; older entries are stale
  int use = -1;        // the key's rest: a gem's glint, lit or flat
  int look = 0, queue = 0;
};

constexpr int kLookMemoBits = 10;

struct WorldScratch {
  struct Item {
    MeshDraw draw;
    float distance;
    float top;  // of the world box: large pieces lying on others are drawn first
  };
  std::vector<Item> items;
  std::vector<uint32_t> order;
  std::vector<std::pair<PrimitiveShape, Mat4>> parts;
  std::vector<std::pair<float, uint32_t>> far;
  std::vector<Billboard> billboards;
  std::array<LookMemo, size_t(1) << kLookMemoBits> looks{};
  uint64_t frame = 0;
};

// The renderer draws on one thread; each thread building lists has its own.
WorldScratch& Scratch() {
  thread_local WorldScratch scratch;
  return scratch;
}

// One frame's walk of the world's renderers into the draw list's meshes: what the camera can
// see, with each material's look worked out once a frame.
class MeshCollector {
 public:
  MeshCollector(FrameDrawList& list, WorldScratch& scratch)
      : _list(list),
        _scratch(scratch),
        // What the camera cannot see is not drawn: the frustum's planes, tested against each
        // renderer's box where the world bending puts it.
        _planes(engine::geometry::PlanesFromMatrix(list.camera.projection * list.camera.view)),
        _ahead([&] {
          const Vec3 f(list.camera.forward.x, 0, list.camera.forward.z);
          return glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
        }()) {
    if (_list.looks.empty()) _list.looks.emplace_back();
    _scratch.items.clear();
  }

  void AddRenderer(const engine::Renderer& r) {
    const engine::Material* m = r.DrawMaterial();
    if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&r))
      AddMesh(*mesh, m);
    else if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(&r))
      AddSprite(*sprite, m);
  }

 private:
  bool Visible(engine::Bounds box, const MeshLook& look) const {
    if (_list.fog && glm::length(box.center - _list.camera.position) - glm::length(box.extents) > kFogEnd) return false;
    if (look.bend != 0) {
      // The box moved as the vertex shader moves its centre, grown by the move so that a
      // tall thing bent down into view is kept.
      float d = glm::dot(box.center - look.bendCenter, _ahead);
      d = look.bend == 2 ? std::max(0.0f, d - look.bendOffset) : std::max(0.0f, d);
      const Vec3 dir = look.bend == 2 ? Vec3(0, -1, 0) : look.bendDirection;
      const Vec3 move = dir * (look.bendPower * 0.001f * d * d);
      box.center += move * 0.5f;
      box.extents += glm::abs(move) * 0.5f + glm::length(box.extents) * 0.1f;
    }
    return engine::geometry::TestPlanesAABB(_planes, box);
  }

  // The look of a material for a use, from the memo when this frame already worked it out.
  const LookMemo& LookFor(const engine::Material* m, bool gem, bool lit) {
    const int use = (gem ? 1 : 0) | (lit ? 2 : 0);
    const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(m)) | uint64_t(use)) * 0x9E3779B97F4A7C15ull;
    LookMemo& memo = _scratch.looks[key >> (64 - kLookMemoBits)];
    if (memo.frame == _scratch.frame && memo.material == m && memo.use == use) return memo;
    const MeshLook look = LookOf(m, gem ? PrimitiveShape::Gem : PrimitiveShape::Cube, lit);
    int queue = m ? m->EffectiveRenderQueue() : engine::Material::kGeometryQueue;
    // Whatever blends is drawn with the see-through meshes, after every solid one.
    if (look.blend != Blend::Opaque) queue = std::max(queue, 3000);
    memo = {m, _scratch.frame, use, _list.LookIndex(look), queue};
    return memo;
  }

  void Add(int look, int queue, PrimitiveShape shape, const Mat4& model, Color color, float top) {
    if (color.a <= 0) return;
    const float distance = glm::length(Vec3(model[3]) - _list.camera.position);
    // Big pieces (the ground, the water) go last among the solid ones, so that the depth test
    // skips their pixels under everything else: the software renderer pays per pixel shaded.
    const float reach = glm::length(Vec3(model[0])) + glm::length(Vec3(model[1])) + glm::length(Vec3(model[2]));
    const bool large = shape == PrimitiveShape::Plane ? reach > 3 : reach > 30;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    _scratch.items.push_back(
        {{shape, model, color, _list.looks[size_t(look)].lit, look, queue, large, mirrored}, distance, top});
  }

  // A sprite is a flat picture, its own texture when it names one, blended by its alpha.
  void AddSprite(const engine::SpriteRenderer& sprite, const engine::Material* m) {
    MeshLook look = LookOf(m, PrimitiveShape::Quad, false);
    if (!sprite.sprite.empty()) look.texture = sprite.sprite;
    look.blend = Blend::Alpha;
    look.depthWrite = false;
    const engine::Bounds box = sprite.WorldBounds();
    if (!Visible(box, look)) return;
    const Mat4 model = glm::scale(sprite.GetTransform().LocalToWorld(), Vec3(sprite.size, 1));
    Add(_list.LookIndex(look), std::max(m ? m->EffectiveRenderQueue() : engine::Material::kGeometryQueue, 3000),
        PrimitiveShape::Quad, model, Tint(sprite.color, m ? m->color : Color{}), box.center.y + box.extents.y);
  }

  void AddMesh(const engine::MeshRenderer& mesh, const engine::Material* m) {
    const Color tint = m ? m->color : Color{};
    const LookMemo& look = LookFor(m, mesh.mesh == engine::PrimitiveType::Gem, true);
    const engine::Bounds box = mesh.WorldBounds();
    if (!Visible(box, _list.looks[size_t(look.look)])) return;
    const Mat4 world = mesh.GetTransform().LocalToWorld();
    const float top = box.center.y + box.extents.y;
    if (mesh.mesh == engine::PrimitiveType::Character) {
      // The runner in parts, posed by its animator's state.
      const engine::Animator* animator = AnimatorOf(mesh.GetSceneObject());
      const Pose pose = PoseOf(animator);
      const float t = pose == Pose::Collected || pose == Pose::Cheer ? animator->StateTime() : _list.time;
      _scratch.parts.clear();
      PoseCharacter(world, pose, t, _scratch.parts);
      for (const auto& [shape, model] : _scratch.parts) Add(look.look, look.queue, shape, model, tint, top);
      return;
    }
    const bool bends = _list.looks[size_t(look.look)].bend != 0;
    const PrimitiveShape shape =
        DrawnShape(ShapeOf(mesh.mesh), world, glm::length(Vec3(world[3]) - _list.camera.position), bends, _ahead);
    Add(look.look, look.queue, shape, world, tint, top);
  }

  FrameDrawList& _list;
  WorldScratch& _scratch;
  const engine::FrustumPlanes _planes;
  const Vec3 _ahead;
};

// The collected meshes into the list in drawing order: the solid ones, then the see-through
// ones far to near. Sorted by index, ties kept in the order they came (a stable sort that
// needs no buffer).
void AppendInDrawingOrder(WorldScratch& scratch, FrameDrawList& list) {
  const auto& items = scratch.items;
  auto& order = scratch.order;
  order.resize(items.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&items](uint32_t ia, uint32_t ib) {
    const WorldScratch::Item &a = items[ia], &b = items[ib];
    const bool at = a.draw.queue >= kTransparentQueue, bt = b.draw.queue >= kTransparentQueue;
    if (at != bt) return !at;
    if (a.draw.queue != b.draw.queue) return a.draw.queue < b.draw.queue;
    if (at) return a.distance != b.distance ? a.distance > b.distance : ia < ib;
    if (a.draw.large != b.draw.large) return b.draw.large;
    // The ground's layers from the highest down: the water under the path and the banks is
    // then only shaded where it shows.
    if (a.draw.large) return a.top != b.top ? a.top > b.top : a.distance != b.distance ? a.distance < b.distance : ia < ib;
    // Solid meshes grouped by look, then shape (each group is one instanced draw), near to far
    // within a group, so that the depth test spares the pixels of what is hidden.
    if (a.draw.look != b.draw.look) return a.draw.look < b.draw.look;
    const bool af = IsFacetedShape(a.draw.shape), bf = IsFacetedShape(b.draw.shape);
    if (af != bf) return af;  // faceted and smooth shapes are drawn by two programs
    if (a.draw.shape != b.draw.shape) return a.draw.shape < b.draw.shape;
    if (a.draw.mirrored != b.draw.mirrored) return b.draw.mirrored;
    return a.distance != b.distance ? a.distance < b.distance : ia < ib;
  });
  list.meshes.reserve(items.size());
  for (const uint32_t i : order) list.meshes.push_back(items[i].draw);
}

// Particles: camera-facing squares that grow or shrink and change colour over their life,
// drawn far to near.
void CollectParticles(const engine::RenderList& registry, const engine::Scene& scene, WorldScratch& scratch,
                      FrameDrawList& list) {
  for (const engine::ParticleSystem* p : registry.Particles()) {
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
  if (list.billboards.size() <= 1) return;
  auto& far = scratch.far;
  far.resize(list.billboards.size());
  for (uint32_t i = 0; i < far.size(); ++i) far[i] = {glm::length(list.billboards[i].position - list.camera.position), i};
  std::sort(far.begin(), far.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  // Into the kept buffer, which then swaps with the list's: both keep their storage.
  auto& sorted = scratch.billboards;
  sorted.clear();
  for (const auto& f : far) sorted.push_back(list.billboards[f.second]);
  std::swap(list.billboards, sorted);
}

// 3D text as outlined screen text at its projected place, sized by its distance.
void CollectTexts(const engine::RenderList& registry, const engine::Scene& scene, const GlyphAtlas& atlas,
                  FrameDrawList& list) {
  for (const engine::TextMesh* t : registry.Texts()) {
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

}  // namespace

void CollectMeshes(engine::Scene& scene, const GlyphAtlas& atlas, FrameDrawList& list) {
  const engine::RenderList* registry = engine::RenderList::Of(scene.GetEngine());
  if (!registry) return;
  WorldScratch& scratch = Scratch();
  ++scratch.frame;
  list.time = float(scene.GetEngine().GetTime().time);
  MeshCollector collector(list, scratch);
  for (const engine::Renderer* r : registry->Renderers())
    if (Shown(*r) && &r->GetScene() == &scene) collector.AddRenderer(*r);
  AppendInDrawingOrder(scratch, list);
  CollectParticles(*registry, scene, scratch, list);
  CollectTexts(*registry, scene, atlas, list);
}

}  // namespace platform
