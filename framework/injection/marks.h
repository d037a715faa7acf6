#pragma once
// The field marks of injection, named as they read in a Describe:
//   c.Field("_camera", &Mine::_camera, marks::Get);
// They are the registry's mark bits; a field may carry several, and only the first in the order
// In, Get, GetChild, Find takes effect. Methods are marked with ClassBuilder::Sub.
#include <cstdint>

#include "engine/registry.h"

namespace framework {

namespace marks {
// An injectable of exactly the field's element type (services, SingleMonos, the bus).
inline constexpr uint32_t In = engine::kMarkIn;
// A component of the type (or derived) on the same scene object.
inline constexpr uint32_t Get = engine::kMarkGet;
// The same scene object or beneath it.
inline constexpr uint32_t GetChild = engine::kMarkGetChild;
// Anywhere in the active scene, active objects only.
inline constexpr uint32_t Find = engine::kMarkFind;
}  // namespace marks

}  // namespace framework
