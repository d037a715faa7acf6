#pragma once
// A UI picture: a sprite by name, tinted by the graphic's colour, optionally drawn only in part
// (a fill amount kept within [0, 1], along a fill method).
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType : uint8_t { Simple, Sliced, Tiled, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  static constexpr std::string_view TypeName = "Image";
  static void Describe(ClassBuilder<Image>& c);

  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;

  float FillAmount() const { return _fillAmount; }
  // Values outside [0, 1] are clamped; NaN reads as 0.
  void SetFillAmount(float value);

  void Awake() override;

 private:
  float _fillAmount = 1;
};

}  // namespace engine
