/*
 * Turns a blend mode into a row of a constant table and copies that row onto the material. The
 * range check comes before the first write, so a material never ends up half switched.
 */
#include "utils/shader_extension_methods.h"

#include <array>

#include "engine/log.h"

namespace utils {

namespace {

using Self = ShaderExtensionMethods;

// Rows of kModes fill these fields by position, so a reordering here must be matched there.
struct RenderModeSettings {
  int srcBlend;
  int dstBlend;
  int zWrite;
  bool alphaTest;
  bool alphaBlend;
  bool alphaPremultiply;
  int renderQueue;
};

// Indexed by BlendMode.
constexpr std::array<RenderModeSettings, 4> kModes{{
    {Self::kBlendOne, Self::kBlendZero, 1, false, false, false, engine::Material::kShaderQueue},
    {Self::kBlendOne, Self::kBlendZero, 1, true, false, false, Self::kAlphaTestQueue},
    {Self::kBlendSrcAlpha, Self::kBlendOneMinusSrcAlpha, 0, false, true, false, Self::kTransparentQueue},
    {Self::kBlendOne, Self::kBlendOneMinusSrcAlpha, 0, false, false, true, Self::kTransparentQueue},
}};

// Off is an explicit disable, so going from Fade to Cutout clears _ALPHABLEND_ON as well as
// setting _ALPHATEST_ON.
void SetKeyword(engine::Material& material, const char* keyword, bool on) {
  if (on) {
    material.EnableKeyword(keyword);
  } else {
    material.DisableKeyword(keyword);
  }
}

}  // namespace

void ShaderExtensionMethods::ChangeRenderMode(engine::Material& material, BlendMode blendMode) {
  const auto index = static_cast<int32_t>(blendMode);
  // A cast can put any int32_t in the enum; -1 or 4 would index outside the four rows.
  if (index < 0 || index >= static_cast<int32_t>(kModes.size())) {
    engine::Log::WarningF("ChangeRenderMode: unknown blend mode {} on material '{}'; left as it is", index,
                          material.name);
    return;
  }
  const RenderModeSettings& m = kModes[static_cast<size_t>(index)];
  material.SetFloat("_Mode", static_cast<float>(index));
  material.SetInt("_SrcBlend", m.srcBlend);
  material.SetInt("_DstBlend", m.dstBlend);
  material.SetInt("_ZWrite", m.zWrite);
  SetKeyword(material, "_ALPHATEST_ON", m.alphaTest);
  SetKeyword(material, "_ALPHABLEND_ON", m.alphaBlend);
  SetKeyword(material, "_ALPHAPREMULTIPLY_ON", m.alphaPremultiply);
  material.renderQueue = m.renderQueue;
}

}  // namespace utils
