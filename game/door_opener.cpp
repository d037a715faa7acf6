#include "game/door_opener.h"

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"
#include "game/feedback.h"

namespace game {

void DoorOpener::Describe(engine::ClassBuilder<DoorOpener>& c) { c.Setting("doors", &DoorOpener::doors); }

void DoorOpener::Start() {
  // The flag is static and outlives the scene, so without this reset the next level would start
  // with steering off.
  isNearDoors = false;
  doors.clear();
  engine::Transform& self = GetTransform();
  for (size_t i = 0; i < self.ChildCount(); ++i) doors.emplace_back(self.GetChild(i));
}

void DoorOpener::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetSceneObject().CompareTag("Player")) return;
  // The doors are heard once, though a second entry starts their swing again.
  if (!isNearDoors) Feedback::DoorsOpening();
  isNearDoors = true;
  engine::Log::Info("LALALALA");
  // A set of doors short of two opens what it has.
  if (doors.size() > 0 && doors[0]) engine::Tweens::Rotate(*doors[0], engine::Vec3(0, 90, 0), 1.0f);
  if (doors.size() > 1 && doors[1]) engine::Tweens::Rotate(*doors[1], engine::Vec3(0, -90, 0), 1.0f);
  engine::Transform& player = other.GetTransform();
  engine::Tweens::LocalMoveX(player, 0.0f, 1.0f);
  if (engine::Transform* model = player.GetChild(0))
    engine::Tweens::LocalRotate(*model, engine::Vec3(0, 0, 0), 0.5f).SetDelay(0.25f);
}

}  // namespace game
