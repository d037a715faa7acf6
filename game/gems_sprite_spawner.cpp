/*
 * Flies gem icons across the HUD to the progress bar and recycles them. A pickup or a bonus card
 * fires a callback list, the handler takes an icon from SpawnAt and Fly starts its tweens. Arrive
 * then pulses the bar, tells the IconLanded subscribers and queues the icon in _leaving. Update
 * moves icons whose time has come from _leaving to _idle, where SpawnAt looks before it copies the
 * template again. Start has to run before any flight, since it makes the subscriptions.
 */
#include "game/gems_sprite_spawner.h"

#include <climits>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/value_codec.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"

namespace game {

void GemsSpriteSpawner::Describe(engine::ClassBuilder<GemsSpriteSpawner>& c) {
  c.Setting("UI_Element", &GemsSpriteSpawner::UI_Element);
  c.Setting("progressBar", &GemsSpriteSpawner::progressBar);
  c.Setting("progressBarTransform", &GemsSpriteSpawner::progressBarTransform);
}

void GemsSpriteSpawner::Awake() {
  // The finale's spawner wakes late; only the subscribers of an earlier scene are dropped.
  IconLanded.DropDeparted();
}

void GemsSpriteSpawner::Start() {
  TriggerCollectableGems::MoveSprite.Add<&GemsSpriteSpawner::AnimateSprite>(*this);
  TaroCardOpener::MoveGem.Add<&GemsSpriteSpawner::AnimateGem>(*this);
  // The flag is static and outlives a scene. A pulse cut off by a scene change would leave it
  // true, and Arrive would then skip the pulse from there on.
  isAnimated = false;
  _leaving.reserve(kIconRoom);
  _idle.reserve(kIconRoom);
}

void GemsSpriteSpawner::Update() {
  if (_leaving.empty()) return;
  const double now = GetEngine().GetTime().time;
  // By index, each entry taken out before the icon's disable hooks run: they may start flights.
  for (size_t k = 0; k < _leaving.size();) {
    if (now < _leaving[k].at) {
      // The index advances only past an entry that stays; after an erase the next entry has moved
      // into slot k.
      ++k;
      continue;
    }
    const engine::Handle<engine::SceneObject> leaving = _leaving[k].icon;
    _leaving.erase(_leaving.begin() + static_cast<std::ptrdiff_t>(k));
    if (engine::SceneObject* icon = leaving.Get()) {
      // Stops what still runs on the transform, so an old tween can't move or shrink the icon once
      // it is flying again.
      engine::Tweens::Kill(icon->GetTransform());
      icon->SetActive(false);
      _idle.push_back(leaving);
    }
  }
}

void GemsSpriteSpawner::PutAwayLater(engine::SceneObject& icon, float delay) {
  _leaving.push_back({engine::Handle<engine::SceneObject>(&icon), GetEngine().GetTime().time + delay});
}

engine::SceneObject* GemsSpriteSpawner::SpawnAt(const engine::Vec3& position) {
  const engine::RectTransform* templ = UI_Element.Get();
  if (!templ) return nullptr;
  const engine::SceneObject& original = templ->GetSceneObject();
  // Takes idle icons from the back until one still exists; handles to destroyed icons are dropped
  // on the way. A new copy is made only when the list runs out.
  while (!_idle.empty()) {
    engine::SceneObject* icon = _idle.back().Get();
    _idle.pop_back();
    if (!icon) continue;  // went with its parent
    // As a new copy would be: under the template's parent, after its siblings, with the
    // template's scale, no rotation, at the position, and active as the template is.
    if (icon->Parent() != original.Parent()) icon->SetParent(original.Parent(), false);
    // Moves the icon only when it isn't last already: with 5 children, index 4 gives 5 < 5 and
    // nothing happens. An icon without a parent compares with 0 and is skipped too.
    if (icon->SiblingIndex() + 1 < static_cast<int>(icon->Parent() ? icon->Parent()->ChildCount() : 0))
      icon->SetSiblingIndex(INT_MAX);
    engine::Transform& t = icon->GetTransform();
    // Needed on reuse, because the last flight shrank the icon to zero scale.
    t.SetLocalScale(templ->LocalScale());
    t.SetRotation(engine::kIdentityRotation);
    t.SetPosition(position);
    icon->SetActive(original.ActiveSelf());
    return icon;
  }
  return GetEngine().Instantiate(original, position, engine::kIdentityRotation, original.Parent());
}

void GemsSpriteSpawner::AnimateSprite(engine::SceneObject& gem) {
  if (!IsActiveAndEnabled()) return;
  const engine::Vec2 s = engine::RectTransformUtility::WorldToScreenPoint(engine::Camera::Main(),
                                                                          gem.GetTransform().Position());
  // The screen point is brought into this object's local space, and the result serves both as the
  // spawn position and, for a rectangle, as the anchored position that Fly starts from.
  const engine::Vec3 l = GetTransform().InverseTransformPoint(engine::Vec3(s.x, s.y, 0));
  engine::SceneObject* icon = SpawnAt(engine::Vec3(l.x, l.y, 0));
  if (!icon) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(&icon->GetTransform()))
    rect->SetAnchoredPosition(engine::Vec2(l.x, l.y));
  Fly(*icon);
}

void GemsSpriteSpawner::AnimateGem(engine::SceneObject& card) {
  if (!IsActiveAndEnabled()) return;
  if (engine::SceneObject* icon = SpawnAt(card.GetTransform().Position())) Fly(*icon);
}

void GemsSpriteSpawner::Fly(engine::SceneObject& icon) {
  engine::Transform& t = icon.GetTransform();
  // The shrink waits out the flight: it runs from 0.5 s to 1.0 s, while the icon is put away at
  // 0.5 + 1.0 = 1.5 s, after it has vanished.
  engine::Tweens::Scale(t, engine::Vec3(0), kShrink).SetDelay(kShrinkDelay);
  auto* rect = dynamic_cast<engine::RectTransform*>(&t);
  const engine::RectTransform* target = progressBar.Get();
  if (!rect || !target) {
    // With nowhere to fly, the icon still leaves after the same 1.5 s, so it returns to the idle
    // list and isn't left in the scene.
    PutAwayLater(icon, kFlight + kRemoveAfterArrival);
    return;
  }
  // The completion runs half a second later, when either object may be gone, so it holds handles
  // and checks both.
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
  PutAwayLater(icon, kRemoveAfterArrival);
  if (bar) IconLanded.Fire(*bar);
}

}  // namespace game
