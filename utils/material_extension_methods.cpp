#include "utils/material_extension_methods.h"

namespace utils {

void MaterialExtensionMethods::SetAlpha(engine::Material& material, float alpha) {
  // Written as a comparison rather than std::max so that NaN gives 0 too.
  material.color.a = alpha > 0.0f ? alpha : 0.0f;
}

}  // namespace utils
