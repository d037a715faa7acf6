#include "game/waves_animator.h"

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"

namespace game {

void WavesAnimator::Describe(engine::ClassBuilder<WavesAnimator>&) {}

void WavesAnimator::Start() {
  engine::Transform& t = GetTransform();
  engine::Tweens::MoveY(t, t.Position().y + 0.25f, 2.5f)
      .SetEase(engine::Ease::InSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  _renderer = GetSceneObject().GetComponent<engine::Renderer>();
  if (engine::Renderer* r = _renderer.Get()) r->GetMaterial();  // the own instance, made once
  scaleX = 4.9f;
  scaleY = 5.59f;
}

void WavesAnimator::Update() {
  // Per frame, not per second, and without a bound: the water's slow drift.
  scaleX += 0.00001f;
  scaleY -= 0.0001f;
  if (engine::Renderer* r = _renderer.Get()) r->GetMaterial().mainTextureScale = engine::Vec2(scaleX, scaleY);
}

}  // namespace game
