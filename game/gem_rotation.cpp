#include "game/gem_rotation.h"

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"

namespace game {

void GemRotation::Describe(engine::ClassBuilder<GemRotation>& c) {}

void GemRotation::Start() { StartRoutine(Spin()); }

// Ends with the gem: the routine stops with its component, and the turns are the transform's.
engine::Routine GemRotation::Spin() {
  engine::Random& random = GetEngine().GetRandom();
  rotationDirection = degrees[static_cast<size_t>(random.Range(0, 2))];
  co_await engine::WaitForSeconds(random.Range(kMinDelay, kMaxDelay));
  engine::Transform& t = GetTransform();
  for (;;) {
    engine::Tweens::RotateAroundWorldAxis(t, engine::Vec3(0, 1, 0), rotationDirection, kStepDuration);
    co_await engine::WaitForSeconds(kStepInterval);
  }
}

}  // namespace game
