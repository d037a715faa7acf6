/*
 * Holds a one-way switch: two handles filled at Start, a distance limit, and a flag that ends the
 * per-frame check once set.
 */
#pragma once
// Makes a 3D text label readable once the runner comes within 90 units.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/text_mesh.h"
#include "engine/scene_object.h"

namespace game {

class PlayerDistanceChecker final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "PlayerDistanceChecker";
  static void Describe(engine::ClassBuilder<PlayerDistanceChecker>& c);

  static constexpr float kShowDistance = 90.0f;
  // Written once; until then the label keeps the size it already had.
  static constexpr float kShownCharacterSize = 0.08f;

  void Start() override;
  void Update() override;

  bool IsTextVisible() const { return isTextVisible; }

 private:
  engine::Handle<engine::SceneObject> player;
  engine::Handle<engine::TextMesh> _textMesh;
  // Nothing here sets it back to false, so the label stays shown when the runner moves away.
  bool isTextVisible = false;
};

}  // namespace game
