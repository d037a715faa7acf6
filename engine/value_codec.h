#pragma once
// Reading setting values from scene data, and fixing up references when a subtree is copied.
// ValueCodec<T> has Load (JSON to value, throwing DataError with the JSON path) and Remap (point
// handles into a copy). Layers add specialisations for their own value types.
//
// The codecs read the JSON through the readers below (value_codec.cpp), so that the many files
// that describe settings do not compile the JSON library; a layer's codec that needs more of it
// includes <nlohmann/json.hpp> itself.
#include <nlohmann/json_fwd.hpp>

#include <array>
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

namespace detail {
// Each reads one JSON value or throws DataError(path, what was expected).
bool ReadBool(const nlohmann::json& j, const std::string& path);
// An integer in [minimum, maximum].
int64_t ReadInteger(const nlohmann::json& j, const std::string& path, int64_t minimum, int64_t maximum);
// A non-negative integer up to maximum.
uint64_t ReadUnsigned(const nlohmann::json& j, const std::string& path, uint64_t maximum);
// A number within the range of a double, or of a float (1e39 would become infinity in a float).
double ReadNumber(const nlohmann::json& j, const std::string& path);
float ReadFloat(const nlohmann::json& j, const std::string& path);
// An enumeration's integer value (any 64-bit integer).
int64_t ReadEnumValue(const nlohmann::json& j, const std::string& path);
std::string ReadString(const nlohmann::json& j, const std::string& path);
// Between minimum and out.size() numbers into out; returns how many.
size_t ReadFloats(const nlohmann::json& j, const std::string& path, float* out, size_t minimum, size_t maximum);
// An array's length (throws for anything else), and its elements.
size_t ArraySize(const nlohmann::json& j, const std::string& path);
const nlohmann::json& Element(const nlohmann::json& j, size_t i);
bool IsNull(const nlohmann::json& j);
}  // namespace detail

// The fallback for types without a codec: it compiles, and fails only when Load is called. A
// specialisation must be declared before the first use of the codec with its type, or this one may
// be picked instead.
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
    v = detail::ReadBool(j, path);
  }
  static void Remap(bool&, const CopyContext&) {}
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(T& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    if constexpr (std::is_signed_v<T>) {
      v = static_cast<T>(detail::ReadInteger(j, path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
      v = static_cast<T>(detail::ReadUnsigned(j, path, std::numeric_limits<T>::max()));
    }
  }
  static void Remap(T&, const CopyContext&) {}
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(T& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    if constexpr (std::is_same_v<T, float>) {
      v = detail::ReadFloat(j, path);
    } else {
      v = static_cast<T>(detail::ReadNumber(j, path));
    }
  }
  static void Remap(T&, const CopyContext&) {}
};

// Enumerations are written as their integer value.
template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Load(T& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    v = static_cast<T>(detail::ReadEnumValue(j, path));
  }
  static void Remap(T&, const CopyContext&) {}
};

template <>
struct ValueCodec<std::string> {
  static void Load(std::string& v, const nlohmann::json& j, LoadContext&, const std::string& path) {
    v = detail::ReadString(j, path);
  }
  static void Remap(std::string&, const CopyContext&) {}
};

namespace detail {
template <size_t N>
std::array<float, N> ReadFloats(const nlohmann::json& j, const std::string& path, size_t minimum = N) {
  std::array<float, N> out{};
  ReadFloats(j, path, out.data(), minimum, N);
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
    // Exactly three numbers are taken, so a quaternion written out as four is refused.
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
    const size_t n = detail::ArraySize(j, path);
    v.clear();
    v.resize(n);
    for (size_t i = 0; i < n; ++i) ValueCodec<T>::Load(v[i], detail::Element(j, i), ctx, path + "/" + std::to_string(i));
  }
  static void Remap(std::vector<T>& v, const CopyContext& ctx) {
    for (auto& e : v) ValueCodec<T>::Remap(e, ctx);
  }
};

template <class T>
struct ValueCodec<std::optional<T>> {
  static void Load(std::optional<T>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (detail::IsNull(j)) {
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
// Its result is passed to QueueReference as the type that the referenced object must have.
template <class T>
const ClassDescriptor* ReferenceTypeOf();

// References are a path string or null. The handle must stay where it is until the scene has
// been built (settings of components never move).
template <class T>
struct ValueCodec<Handle<T>> {
  static void Load(Handle<T>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    v = Handle<T>();
    if (detail::IsNull(j)) return;
    Handle<T>* target = &v;
    QueueReference(ctx, j, path, ReferenceTypeOf<T>(), [target](Object* o) { *target = Handle<T>(dynamic_cast<T*>(o)); });
  }
  static void Remap(Handle<T>& v, const CopyContext& ctx) { v = Handle<T>(dynamic_cast<T*>(ctx.Map(v.Get()))); }
};

}  // namespace engine
