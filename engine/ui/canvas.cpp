#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_core.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_ray.h"
#include "engine/value_codec.h"

namespace engine {

void Canvas::Describe(ClassBuilder<Canvas>& c) {
  c.Setting("renderMode", &Canvas::renderMode);
  c.Setting("scaleMode", &Canvas::scaleMode);
  c.Setting("referenceResolution", &Canvas::referenceResolution);
  c.Setting("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  c.Setting("scaleFactor", &Canvas::scaleFactor);
  c.Setting("worldCamera", &Canvas::worldCamera);
  c.Setting("sortingOrder", &Canvas::sortingOrder);
}

Component* Canvas::WorldCamera() const {
  Component* c = worldCamera.Get();
  if (!c || !dynamic_cast<Transform*>(c)) return c;
  for (const auto& other : c->GetSceneObject().Components())
    if (dynamic_cast<IScreenRaySource*>(other.get())) return other.get();
  return c;
}

Canvas& Canvas::RootCanvas() {
  Canvas* root = this;
  for (SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return *root;
}

float Canvas::ComputeScaleFactor(int screenWidth, int screenHeight) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logW + (logH - logW) * match);
}

void Canvas::UpdateLayout(int screenWidth, int screenHeight) {
  auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
  if (!rect) return;
  // A tree is laid out again only when something it depends on changed: the screen or the
  // canvas's own settings (seen as different driven values), or some rectangle's parent or
  // settings from data (an element moved under another parent keeps its local place until laid
  // out). Objects made, destroyed or reordered change no layout.
  const uint64_t layout = RectTransform::LayoutVersion();
  const bool structureChanged = layout != _laidOutLayout;
  _laidOutLayout = layout;
  const bool isRoot = &RootCanvas() == this;
  if (IsScreenSpace() && isRoot) {
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize) scaleFactor = ComputeScaleFactor(screenWidth, screenHeight);
    const float s = scaleFactor > 0 ? scaleFactor : 1.0f;
    const Vec2 screen(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    // Driven values. The parent of a root canvas is not a rectangle, so its anchored position
    // is its local position.
    Vec3 centre(screen * 0.5f, 0);
    if (const Transform* parent = rect->Parent()) centre = parent->InverseTransformPoint(centre);
    const Vec3 scale(s, s, 1);
    const bool same = rect->LocalRotation() == kIdentityRotation && rect->LocalScale() == scale &&
                      rect->AnchorMin() == Vec2(0) && rect->AnchorMax() == Vec2(0) && rect->Pivot() == Vec2(0.5f) &&
                      rect->AnchoredPosition() == Vec2(centre) && rect->SizeDelta() == screen / s;
    if (same && !structureChanged) return;
    rect->SetLocalRotation(kIdentityRotation);
    rect->SetLocalScale(scale);
    rect->SetLayout(Vec2(0), Vec2(0), Vec2(0.5f), Vec2(centre), screen / s);
    return;
  }
  if (!structureChanged) return;
  rect->ApplyLayout(true);
}

void Canvas::Awake() {
  if (!dynamic_cast<RectTransform*>(&GetTransform())) {
    Log::WarningF("Canvas on '{}' needs a RectTransform; its UI is not laid out", Name());
    return;
  }
  if (auto* events = EventSystem::Of(GetCore())) events->Register(*this);
  const Input& in = GetCore().GetInput();
  UpdateLayout(in.ScreenWidth(), in.ScreenHeight());
}

}  // namespace engine
