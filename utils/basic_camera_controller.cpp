/*
 * Moves its object while button 0 is held, comparing the pointer with its position in the previous
 * frame. Start caches the transform that Update needs.
 */
#include "utils/basic_camera_controller.h"

#include "engine/engine.h"
#include "engine/transform.h"
#include "utils/input_normalized.h"

namespace utils {

engine::Vec2 BasicCameraController::GetMousePos() const { return InputNormalized::GetMousePos(); }

void BasicCameraController::Start() {
  _previousPos = GetMousePos();
  _tr = &GetTransform();
}

void BasicCameraController::Update() {
  engine::Input& input = GetEngine().GetInput();
  // Restarts from the press point, so pointer travel between two drags does not count.
  if (input.GetMouseButtonDown(0)) _previousPos = GetMousePos();
  if (!input.GetMouseButton(0) || !_tr) return;
  const engine::Vec2 p = GetMousePos();
  const float dx = p.x - _previousPos.x;
  const float dy = p.y - _previousPos.y;
  engine::Vec3 d = -dx * _tr->Right() - dy * _tr->Up();
  // Flattened before normalising, so height stays fixed and a tilted view still pans at full
  // Speed.
  d.y = 0;
  // Only the direction counts: the speed is the same however far the pointer moved.
  const float length = glm::length(d);
  // A still pointer gives a zero vector instead of a division by zero.
  d = length > 1e-5f ? d / length : engine::Vec3(0);
  _tr->SetPosition(_tr->Position() + d * GetEngine().GetTime().deltaTime * Speed);
  _previousPos = p;
}

}  // namespace utils
