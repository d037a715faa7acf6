#pragma once
// Bobs a water surface up and down for ever and drifts its texture tiling a little each frame.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/renderer.h"

namespace game {

class WavesAnimator final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "WavesAnimator";
  static void Describe(engine::ClassBuilder<WavesAnimator>& c);

  void Start() override;
  void Update() override;

  float ScaleX() const { return scaleX; }
  float ScaleY() const { return scaleY; }

 private:
  // The renderer whose own material instance (_material) gets the tiling; the material itself
  // is reached through it each frame, so no pointer into the renderer is kept.
  engine::Handle<engine::Renderer> _renderer;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
};

}  // namespace game
