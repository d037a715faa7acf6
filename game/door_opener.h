#pragma once
// The doors' trigger volume at the end of the path. The player's entry swings both doors open,
// centres the runner and turns its model straight, and sets isNearDoors, which stops steering.
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace game {

class DoorOpener final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "DoorOpener";
  static void Describe(engine::ClassBuilder<DoorOpener>& c);

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // True from the player's entry until the next level's doors wake (gameplay hook).
  static inline bool isNearDoors = false;

 private:
  std::vector<engine::Handle<engine::Transform>> doors;  // child 0 opens to +90, child 1 to -90
};

}  // namespace game
