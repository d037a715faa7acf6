/*
 * Finds the rotation that faces the target and slerps toward it, with Clamp01 keeping the turn
 * from overshooting.
 */
#include "utils/look_at_my_target.h"

#include "utils/float_extension_methods.h"

namespace utils {

void LookAtMyTarget::LookAtThis(engine::Transform& t, const engine::Vec3& target, float rotationDeltaTime) {
  const engine::Quat look = engine::LookRotation(target - t.Position(), engine::Vec3(0, 1, 0));
  t.SetRotation(glm::slerp(t.Rotation(), look, FloatExtensionMethods::Clamp01(rotationDeltaTime)));
}

}  // namespace utils
