#pragma once
// The HUD's flying gem icons: one per pickup from the gem's place on screen, and one per bonus
// gem from the chosen card, each flying to the bar, which pulses once for arrivals that overlap.
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"

namespace game {

class GemsSpriteSpawner final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "GemsSpriteSpawner";
  static void Describe(engine::ClassBuilder<GemsSpriteSpawner>& c);

  static constexpr float kFlight = 0.5f;
  static constexpr float kShrinkDelay = 0.5f;
  static constexpr float kShrink = 0.5f;
  static constexpr float kPulseHalf = 0.1f;
  static constexpr float kRemoveAfterArrival = 1.0f;

  void Start() override;

  // A gem picked up in the 3D world.
  void AnimateSprite(engine::SceneObject& gem);
  // A card on the canvas sending one bonus gem.
  void AnimateGem(engine::SceneObject& card);

  static bool IsAnimated() { return isAnimated; }

 private:
  engine::SceneObject* SpawnAt(const engine::Vec3& position);
  void Fly(engine::SceneObject& icon);
  void Arrive(engine::SceneObject& icon);

  engine::Handle<engine::RectTransform> UI_Element;
  engine::Handle<engine::RectTransform> progressBar;
  engine::Handle<engine::Transform> progressBarTransform;
  static bool isAnimated;
};

}  // namespace game
