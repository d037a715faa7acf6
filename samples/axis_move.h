#pragma once
// The samples' one kind of movement: one world unit per second along a world axis, applied to the
// transform's world position for the current frame.
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/transform.h"

namespace samples {

inline const engine::Vec3 kUp{0, 1, 0};
inline const engine::Vec3 kDown{0, -1, 0};
inline const engine::Vec3 kLeft{-1, 0, 0};
inline const engine::Vec3 kRight{1, 0, 0};

inline void MoveForOneFrame(engine::Component& c, const engine::Vec3& axis) {
  engine::Transform& t = c.GetTransform();
  t.SetPosition(t.Position() + axis * c.GetEngine().GetTime().deltaTime);
}

}  // namespace samples
