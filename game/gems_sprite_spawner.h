#pragma once
// The HUD's flying gem icons: one per pickup from the gem's place on screen, and one per bonus
// gem from the chosen card, each flying to the bar, which pulses once for arrivals that overlap.
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/callback_list.h"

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
  // Icons in the air or leaving at once in a dense run of pickups, room taken at the first frame.
  static constexpr size_t kIconRoom = 32;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Fired when a flying icon reaches its target, with the object that pulses for it, so that a
  // label can count as the icons land.
  static inline game::CallbackList<engine::Transform&> IconLanded;

  // A gem picked up in the 3D world. A spawner that is not shown flies nothing: the HUD's stays
  // subscribed while it is hidden at the finale.
  void AnimateSprite(engine::SceneObject& gem);
  // A card on the canvas sending one bonus gem; likewise only from a shown spawner.
  void AnimateGem(engine::SceneObject& card);

  static bool IsAnimated() { return isAnimated; }

 private:
  engine::SceneObject* SpawnAt(const engine::Vec3& position);
  void Fly(engine::SceneObject& icon);
  void Arrive(engine::SceneObject& icon);
  // Removes the icon from view after the delay; it then waits, inactive, for the next flight.
  void PutAwayLater(engine::SceneObject& icon, float delay);

  engine::Handle<engine::RectTransform> UI_Element;
  engine::Handle<engine::RectTransform> progressBar;
  engine::Handle<engine::Transform> progressBarTransform;

  // Icons are copies of the template made once and used again for later flights, so that a
  // pickup neither creates nor destroys objects.
  struct Leaving {
    engine::Handle<engine::SceneObject> icon;
    double at;  // game time
  };
  std::vector<Leaving> _leaving;                      // icons done flying, in the order they leave
  std::vector<engine::Handle<engine::SceneObject>> _idle;  // put away, ready for the next flight

  // Hooks of this class alone.
  static inline bool isAnimated = false;
  // Resets every gameplay hook of every class (game/gameplay_hooks.h).
  friend void ResetGameplayHooks();
};

}  // namespace game
