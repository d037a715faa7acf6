#pragma once
// Switches a standard-shader material between its four blend modes: the "_Mode" float, the blend
// factors and depth write, the alpha keywords and the render queue, as the shader reads them.
#include <cstdint>

#include "engine/render/material.h"

namespace utils {

class ShaderExtensionMethods {
 public:
  ShaderExtensionMethods() = delete;

  enum class BlendMode : int32_t { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

  // Blend factor codes as the renderer reads "_SrcBlend" and "_DstBlend".
  static constexpr int kBlendZero = 0;
  static constexpr int kBlendOne = 1;
  static constexpr int kBlendSrcAlpha = 5;
  static constexpr int kBlendOneMinusSrcAlpha = 10;
  static constexpr int kAlphaTestQueue = 2450;
  static constexpr int kTransparentQueue = 3000;

  // A value outside the four modes is logged as a warning and changes nothing.
  static void ChangeRenderMode(engine::Material& material, BlendMode blendMode);
};

}  // namespace utils
