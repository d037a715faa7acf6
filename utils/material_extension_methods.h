#pragma once
// Shortcuts on materials.
#include "engine/render/material.h"

namespace utils {

class MaterialExtensionMethods {
 public:
  MaterialExtensionMethods() = delete;
  // Keeps the main colour and replaces its alpha with the larger of alpha and 0: negative values
  // (and NaN) become 0, values above 1 stay as they are.
  static void SetAlpha(engine::Material& material, float alpha);
};

}  // namespace utils
