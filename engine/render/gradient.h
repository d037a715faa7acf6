#pragma once
// A colour gradient: colour keys and alpha keys, each a value at a time in [0, 1], evaluated
// apart (colour from the colour keys, alpha from the alpha keys). Blend mode interpolates
// linearly between the keys around the time; Fixed mode holds each key's value over the stretch
// that ends at it. Before the first key the first key's value holds, after the last the last's.
// A gradient without keys is opaque white.
//
// Scene data: {"mode": "Blend" | "Fixed", "colorKeys": [{"color": "#ff8000", "time": 0}, ...],
//              "alphaKeys": [{"alpha": 1, "time": 0}, ...]}  (every member optional)
#include <vector>

#include "engine/math.h"
#include "engine/value_codec_fwd.h"

namespace engine {

enum class GradientMode { Blend, Fixed };

struct GradientColorKey {
  Color color;  // its alpha is not used
  float time = 0;
  bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  bool operator==(const GradientAlphaKey&) const = default;
};

class Gradient {
 public:
  GradientMode mode = GradientMode::Blend;

  // Keys are kept in time order (a stable sort: keys at the same time keep their order).
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }

  // The colour at time (clamped to [0, 1]; NaN reads as 0).
  Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> _colorKeys;
  std::vector<GradientAlphaKey> _alphaKeys;
};

template <>
struct ValueCodec<Gradient> {
  static void Load(Gradient& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(Gradient&, const CopyContext&) {}
};

}  // namespace engine
