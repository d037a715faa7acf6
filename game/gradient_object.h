#pragma once
// A data asset holding one colour gradient, for settings that want a gradient by value. Created
// empty (opaque white everywhere); scene data fills it: {"gradient": {"colorKeys": [...], ...}}.
#include <nlohmann/json.hpp>

#include "engine/render/gradient.h"
#include "engine/value_codec.h"

namespace game {

struct GradientObject {
  engine::Gradient gradient;
};

}  // namespace game

template <>
struct engine::ValueCodec<game::GradientObject> {
  static void Load(game::GradientObject& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) throw DataError(path, "a gradient asset {\"gradient\": {...}}");
    for (const auto& [k, value] : j.items())
      if (k != "gradient") throw DataError(path + "/" + k, "only the key gradient");
    game::GradientObject loaded;
    if (j.contains("gradient")) ValueCodec<Gradient>::Load(loaded.gradient, j["gradient"], ctx, path + "/gradient");
    v = std::move(loaded);
  }
  static void Remap(game::GradientObject&, const CopyContext&) {}
};
