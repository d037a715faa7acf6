/*
 * Formats stored vectors and rotations as bracketed text; a quaternion prints w last, though
 * engine::Quat's constructor takes it first.
 */
#include "utils/serializable_utils.h"

#include <fmt/format.h>

namespace utils {

std::string SerializableUtils::SerializableVector3::ToString() const { return fmt::format("[{}, {}, {}]", x, y, z); }

std::string SerializableUtils::SerializableQuaternion::ToString() const {
  return fmt::format("[{}, {}, {}, {}]", x, y, z, w);
}

}  // namespace utils
