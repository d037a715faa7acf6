/*
 * Copies the other transform's rotation every frame, so both point the same way instead of facing
 * each other; without that transform nothing changes.
 */
#include "game/look_at_camera_object.h"

#include "engine/registry.h"
#include "engine/value_codec.h"

namespace game {

void LookAtCameraObject::Describe(engine::ClassBuilder<LookAtCameraObject>& c) {
  c.Setting("objectToRotate", &LookAtCameraObject::objectToRotate);
}

void LookAtCameraObject::Update() {
  if (const engine::Transform* other = objectToRotate.Get()) GetTransform().SetRotation(other->Rotation());
}

}  // namespace game
