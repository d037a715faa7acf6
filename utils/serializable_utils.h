#pragma once
// Plain vector and rotation records for stored data, convertible to and from the engine's
// types component by component (rotations are not normalised).
#include <string>

#include "engine/math.h"
#include "engine/value_codec.h"

namespace utils {

class SerializableUtils {
 public:
  SerializableUtils() = delete;

  struct SerializableVector3 {
    float x = 0, y = 0, z = 0;
    SerializableVector3() = default;
    SerializableVector3(float rX, float rY, float rZ) : x(rX), y(rY), z(rZ) {}
    SerializableVector3(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    operator engine::Vec3() const { return engine::Vec3(x, y, z); }
    // "[1, 2.5, -3]": each float in its shortest round-trip form.
    std::string ToString() const;
    bool operator==(const SerializableVector3&) const = default;
  };

  struct SerializableQuaternion {
    float x = 0, y = 0, z = 0, w = 0;
    SerializableQuaternion() = default;
    SerializableQuaternion(float rX, float rY, float rZ, float rW) : x(rX), y(rY), z(rZ), w(rW) {}
    SerializableQuaternion(const engine::Quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    operator engine::Quat() const { return engine::Quat(w, x, y, z); }
    std::string ToString() const;
    bool operator==(const SerializableQuaternion&) const = default;
  };
};

}  // namespace utils

// Scene data writes them as [x, y, z] and [x, y, z, w].
namespace engine {
template <>
struct ValueCodec<utils::SerializableUtils::SerializableVector3> {
  static void Load(utils::SerializableUtils::SerializableVector3& v, const nlohmann::json& j, LoadContext&,
                   const std::string& path) {
    auto a = detail::ReadFloats<3>(j, path);
    v = {a[0], a[1], a[2]};
  }
  static void Remap(utils::SerializableUtils::SerializableVector3&, const CopyContext&) {}
};
template <>
struct ValueCodec<utils::SerializableUtils::SerializableQuaternion> {
  static void Load(utils::SerializableUtils::SerializableQuaternion& v, const nlohmann::json& j, LoadContext&,
                   const std::string& path) {
    auto a = detail::ReadFloats<4>(j, path);
    v = {a[0], a[1], a[2], a[3]};
  }
  static void Remap(utils::SerializableUtils::SerializableQuaternion&, const CopyContext&) {}
};
}  // namespace engine
