#include "game/gems_sprite_spawner.h"

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/value_codec.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"

namespace game {

bool GemsSpriteSpawner::isAnimated = false;

void GemsSpriteSpawner::Describe(engine::ClassBuilder<GemsSpriteSpawner>& c) {
  c.Setting("UI_Element", &GemsSpriteSpawner::UI_Element);
  c.Setting("progressBar", &GemsSpriteSpawner::progressBar);
  c.Setting("progressBarTransform", &GemsSpriteSpawner::progressBarTransform);
}

void GemsSpriteSpawner::Start() {
  TriggerCollectableGems::MoveSprite.Add<&GemsSpriteSpawner::AnimateSprite>(*this);
  TaroCardOpener::MoveGem.Add<&GemsSpriteSpawner::AnimateGem>(*this);
  isAnimated = false;
}

engine::SceneObject* GemsSpriteSpawner::SpawnAt(const engine::Vec3& position) {
  const engine::RectTransform* templ = UI_Element.Get();
  if (!templ) return nullptr;
  const engine::SceneObject& original = templ->GetSceneObject();
  return GetEngine().Instantiate(original, position, engine::kIdentityRotation, original.Parent());
}

void GemsSpriteSpawner::AnimateSprite(engine::SceneObject& gem) {
  const engine::Vec2 s = engine::RectTransformUtility::WorldToScreenPoint(engine::Camera::Main(),
                                                                          gem.GetTransform().Position());
  const engine::Vec3 l = GetTransform().InverseTransformPoint(engine::Vec3(s.x, s.y, 0));
  engine::SceneObject* icon = SpawnAt(engine::Vec3(l.x, l.y, 0));
  if (!icon) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(&icon->GetTransform()))
    rect->SetAnchoredPosition(engine::Vec2(l.x, l.y));
  Fly(*icon);
}

void GemsSpriteSpawner::AnimateGem(engine::SceneObject& card) {
  if (engine::SceneObject* icon = SpawnAt(card.GetTransform().Position())) Fly(*icon);
}

void GemsSpriteSpawner::Fly(engine::SceneObject& icon) {
  engine::Transform& t = icon.GetTransform();
  engine::Tweens::Scale(t, engine::Vec3(0), kShrink).SetDelay(kShrinkDelay);
  auto* rect = dynamic_cast<engine::RectTransform*>(&t);
  const engine::RectTransform* target = progressBar.Get();
  if (!rect || !target) {
    GetEngine().Destroy(&icon, kFlight + kRemoveAfterArrival);
    return;
  }
  engine::Handle<GemsSpriteSpawner> self(this);
  engine::Handle<engine::SceneObject> flying(&icon);
  engine::Tweens::AnchorPos(*rect, target->AnchoredPosition(), kFlight).OnComplete([self, flying] {
    GemsSpriteSpawner* spawner = self.Get();
    engine::SceneObject* arrived = flying.Get();
    if (spawner && arrived) spawner->Arrive(*arrived);
  });
}

// Overlapping arrivals give one pulse: the flag is held from the first arrival to the end of its
// pulse.
void GemsSpriteSpawner::Arrive(engine::SceneObject& icon) {
  engine::Transform* bar = progressBarTransform.Get();
  if (!isAnimated && bar) {
    isAnimated = true;
    engine::Handle<engine::Transform> pulsing(bar);
    engine::Tweens::Scale(*bar, engine::Vec3(1.2f, 1.2f, 1.0f), kPulseHalf).OnComplete([pulsing] {
      engine::Transform* t = pulsing.Get();
      if (!t) return;
      engine::Tweens::Scale(*t, engine::Vec3(1.0f), kPulseHalf).OnComplete([] { isAnimated = false; });
    });
  }
  GetEngine().Destroy(&icon, kRemoveAfterArrival);
}

}  // namespace game
