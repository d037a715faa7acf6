#pragma once
// Reading setting values from scene data, and fixing up references when a subtree is copied.
// ValueCodec<T> has Load (JSON to value, throwing DataError with the JSON path) and Remap (point
// handles into a copy). Layers add specialisations for their own value types.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/value_codec_fwd.h"

namespace engine {

class SceneObject;

template <class T, class Enable>
struct ValueCodec {
  static void Load(T&, const nlohmann::json&, LoadContext&, const std::string& path) {
    throw DataError(path, "a value of a type that scene data cannot hold");
  }
  static void Remap(T&, const CopyContext&) {}
};

template <>
struct ValueCodec<bool> {
  static void Load(bool& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    if (!j.is_boolean()) throw DataError(path, "true or false");
    v = j.get<bool>();
  }
  static void Remap(bool&, const CopyContext&) {}
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(T& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    if (!j.is_number_integer()) throw DataError(path, "an integer");
    if constexpr (std::is_signed_v<T>) {
      const auto x = j.get<int64_t>();
      if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) || x > static_cast<int64_t>(std::numeric_limits<T>::max()))
        throw DataError(path, "an integer in range");
      v = static_cast<T>(x);
    } else {
      if (j.is_number_unsigned() == false && j.get<int64_t>() < 0) throw DataError(path, "a non-negative integer");
      const auto x = j.get<uint64_t>();
      if (x > static_cast<uint64_t>(std::numeric_limits<T>::max())) throw DataError(path, "an integer in range");
      v = static_cast<T>(x);
    }
  }
  static void Remap(T&, const CopyContext&) {}
};

namespace detail {
// A number that T holds: 1e39 would become infinity in a float, silently.
template <class T>
T ReadFinite(const nlohmann::json& j, const std::string& path) {
  if (!j.is_number()) throw DataError(path, "a number");
  const double d = j.get<double>();
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) {
    throw DataError(path, fmt::format("a number within the range of a {}-bit float (at most {:g}), not {:g}",
                                      sizeof(T) * 8, static_cast<double>(std::numeric_limits<T>::max()), d));
  }
  return static_cast<T>(d);
}
}  // namespace detail

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(T& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    v = detail::ReadFinite<T>(j, path);
  }
  static void Remap(T&, const CopyContext&) {}
};

// Enumerations are written as their integer value.
template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Load(T& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    if (!j.is_number_integer()) throw DataError(path, "an integer (enumeration value)");
    v = static_cast<T>(j.get<int64_t>());
  }
  static void Remap(T&, const CopyContext&) {}
};

template <>
struct ValueCodec<std::string> {
  static void Load(std::string& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    if (!j.is_string()) throw DataError(path, "a string");
    v = j.get<std::string>();
  }
  static void Remap(std::string&, const CopyContext&) {}
};

namespace detail {
template <size_t N>
std::array<float, N> ReadFloats(const nlohmann::json& j, const std::string& path, size_t minimum = N) {
  std::array<float, N> out{};
  if (!j.is_array() || j.size() < minimum || j.size() > N)
    throw DataError(path, "an array of " + (minimum == N ? std::to_string(N) : std::to_string(minimum) + " to " + std::to_string(N)) + " numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    out[i] = ReadFinite<float>(j[i], path + "/" + std::to_string(i));
  }
  return out;
}
}  // namespace detail

template <>
struct ValueCodec<Vec2> {
  static void Load(Vec2& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    auto a = detail::ReadFloats<2>(j, path);
    v = Vec2(a[0], a[1]);
  }
  static void Remap(Vec2&, const CopyContext&) {}
};
template <>
struct ValueCodec<Vec3> {
  static void Load(Vec3& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    auto a = detail::ReadFloats<3>(j, path);
    v = Vec3(a[0], a[1], a[2]);
  }
  static void Remap(Vec3&, const CopyContext&) {}
};
template <>
struct ValueCodec<Vec4> {
  static void Load(Vec4& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    auto a = detail::ReadFloats<4>(j, path);
    v = Vec4(a[0], a[1], a[2], a[3]);
  }
  static void Remap(Vec4&, const CopyContext&) {}
};
// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct ValueCodec<Quat> {
  static void Load(Quat& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    auto a = detail::ReadFloats<3>(j, path);
    v = EulerToQuat(Vec3(a[0], a[1], a[2]));
  }
  static void Remap(Quat&, const CopyContext&) {}
};
// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct ValueCodec<Color> {
  static void Load(Color& v, const nlohmann::json& j, LoadContext&, const std::string& path);
  static void Remap(Color&, const CopyContext&) {}
};

template <class T>
struct ValueCodec<std::vector<T>> {
  static void Load(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) throw DataError(path, "an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) ValueCodec<T>::Load(v[i], j[i], ctx, path + "/" + std::to_string(i));
  }
  static void Remap(std::vector<T>& v, const CopyContext& ctx) {
    for (auto& e : v) ValueCodec<T>::Remap(e, ctx);
  }
};

template <class T>
struct ValueCodec<std::optional<T>> {
  static void Load(std::optional<T>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v.emplace();
    ValueCodec<T>::Load(*v, j, ctx, path);
  }
  static void Remap(std::optional<T>& v, const CopyContext& ctx) {
    if (v) ValueCodec<T>::Remap(*v, ctx);
  }
};

// Defined in scene_loader.cpp: queues a reference to a scene object or a component of type want.
void QueueReference(LoadContext& ctx, const nlohmann::json& j, const std::string& path, const ClassDescriptor* want,
                    std::function<void(Object*)> assign);
template <class T>
const ClassDescriptor* ReferenceTypeOf();

// References are a path string or null. The handle must stay where it is until the scene has
// been built (settings of components never move).
template <class T>
struct ValueCodec<Handle<T>> {
  static void Load(Handle<T>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    v = Handle<T>();
    if (j.is_null()) return;
    Handle<T>* target = &v;
    QueueReference(ctx, j, path, ReferenceTypeOf<T>(), [target](Object* o) { *target = Handle<T>(dynamic_cast<T*>(o)); });
  }
  static void Remap(Handle<T>& v, const CopyContext& ctx) { v = Handle<T>(dynamic_cast<T*>(ctx.Map(v.Get()))); }
};

}  // namespace engine
