#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "engine/value_codec.h"

namespace engine {

void Image::Describe(ClassBuilder<Image>& c) {
  c.Base<Graphic>();
  c.Setting("sprite", &Image::sprite);
  c.Setting("type", &Image::type);
  c.Setting("fillMethod", &Image::fillMethod);
  c.Setting("fillOrigin", &Image::fillOrigin);
  c.Setting("fillAmount", &Image::_fillAmount);
}

void Image::SetFillAmount(float value) { _fillAmount = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Scene data is loaded into the field directly; clamp it once here.
void Image::Awake() { SetFillAmount(_fillAmount); }

}  // namespace engine
