/*
 * Evaluates colour and alpha tracks through one shared key walk, and builds gradients from scene
 * JSON. The walk relies on keys in ascending time, an order that SetKeys establishes. Loading
 * checks the members strictly, collects the keys in local vectors and passes them through SetKeys
 * as well, so the order in the data is free. Code that calls SetKeys has its times clamped, while
 * loaded times outside the range raise a DataError.
 */
#include "engine/render/gradient.h"
#include "engine/value_codec.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The NaN test comes first because a NaN key time would break the strict ordering that the sort in
// SetKeys needs.
float ClampTime(float t) {
  if (std::isnan(t)) return 0.0f;
  return std::clamp(t, 0.0f, 1.0f);
}

// Interpolates one channel over keys sorted by time; value(key) reads it.
template <class Key, class Value, class Read>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value none, Read value) {
  // Each track falls back on its own: with alpha keys alone, Evaluate gives white with the
  // interpolated alpha.
  if (keys.empty()) return none;
  if (t <= keys.front().time) return value(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& b = keys[i];
    // Stops at the first key at or after t, so keys[i - 1] lies before t and b ends the stretch
    // around it.
    if (t > b.time) continue;
    // With keys at 0.25 and 0.75, t = 0.5 takes the value of the key at 0.75.
    if (mode == GradientMode::Fixed) return value(b);
    const Key& a = keys[i - 1];
    const float span = b.time - a.time;
    // Keys at one time: the later one holds from that time on (no division by zero).
    if (span <= 0.0f) return value(b);
    // Alpha 0 at 0.2 and 1 at 0.6, read at t = 0.3: f = 0.1 / 0.4 = 0.25, so the alpha is 0.25.
    const float f = (t - a.time) / span;
    return value(a) + (value(b) - value(a)) * f;
  }
  return value(keys.back());
}

}  // namespace

// Clamping precedes sorting, so keys given at -1 and 0 tie at 0 and keep the order they were
// passed in.
void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  for (auto& k : colorKeys) k.time = ClampTime(k.time);
  for (auto& k : alphaKeys) k.time = ClampTime(k.time);
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  _colorKeys = std::move(colorKeys);
  _alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  const float t = ClampTime(time);
  const Vec3 rgb = EvaluateKeys(_colorKeys, t, mode, Vec3(1.0f),
                                [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); });
  const float a = EvaluateKeys(_alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return Color{rgb.x, rgb.y, rgb.z, a};
}

namespace {

// Refuses unknown members, so a misspelt key fails with its path and the list of allowed names
// instead of being ignored.
void CheckMembers(const nlohmann::json& j, std::initializer_list<const char*> allowed, const std::string& path,
                  const char* what) {
  if (!j.is_object()) throw DataError(path, what);
  for (const auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known |= k == a;
    if (!known) {
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      throw DataError(path + "/" + k, "one of the keys " + list);
    }
  }
}

// A key without a time sits at 0. The negated range test also refuses NaN, which a pair of plain
// comparisons would let through.
float LoadTime(const nlohmann::json& key, LoadContext& ctx, const std::string& path) {
  float t = 0;
  if (key.contains("time")) ValueCodec<float>::Load(t, key["time"], ctx, path + "/time");
  if (!(t >= 0.0f && t <= 1.0f)) throw DataError(path + "/time", "a time from 0 to 1");
  return t;
}

}  // namespace

void ValueCodec<Gradient>::Load(Gradient& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
  CheckMembers(j, {"mode", "colorKeys", "alphaKeys"}, path, "a gradient object");
  // Built apart and moved into v at the end, so a DataError thrown on the way leaves the caller's
  // gradient as it was.
  Gradient g;
  if (j.contains("mode")) {
    const nlohmann::json& m = j["mode"];
    // A mode that is not a string compares unequal to both names and ends in the same error.
    if (m == "Blend") g.mode = GradientMode::Blend;
    else if (m == "Fixed") g.mode = GradientMode::Fixed;
    else throw DataError(path + "/mode", "\"Blend\" or \"Fixed\"");
  }
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  if (j.contains("colorKeys")) {
    const nlohmann::json& keys = j["colorKeys"];
    const std::string at = path + "/colorKeys";
    if (!keys.is_array()) throw DataError(at, "an array of colour keys");
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string kp = at + "/" + std::to_string(i);
      CheckMembers(keys[i], {"color", "time"}, kp, "a colour key {\"color\": ..., \"time\": ...}");
      GradientColorKey k;
      // Unlike the time, the colour has no default here: a key without one is an error.
      if (!keys[i].contains("color")) throw DataError(kp + "/color", "a colour");
      ValueCodec<Color>::Load(k.color, keys[i]["color"], ctx, kp + "/color");
      k.time = LoadTime(keys[i], ctx, kp);
      colors.push_back(k);
    }
  }
  if (j.contains("alphaKeys")) {
    const nlohmann::json& keys = j["alphaKeys"];
    const std::string at = path + "/alphaKeys";
    if (!keys.is_array()) throw DataError(at, "an array of alpha keys");
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string kp = at + "/" + std::to_string(i);
      CheckMembers(keys[i], {"alpha", "time"}, kp, "an alpha key {\"alpha\": ..., \"time\": ...}");
      GradientAlphaKey k;
      if (!keys[i].contains("alpha")) throw DataError(kp + "/alpha", "an alpha from 0 to 1");
      ValueCodec<float>::Load(k.alpha, keys[i]["alpha"], ctx, kp + "/alpha");
      if (!(k.alpha >= 0.0f && k.alpha <= 1.0f)) throw DataError(kp + "/alpha", "an alpha from 0 to 1");
      k.time = LoadTime(keys[i], ctx, kp);
      alphas.push_back(k);
    }
  }
  g.SetKeys(std::move(colors), std::move(alphas));
  v = std::move(g);
}

}  // namespace engine
