#pragma once
// The root of a UI tree. A screen canvas (overlay or camera) drives its own rectangle to cover
// the screen: it is laid out in pixel space (world x, y = screen pixels, origin bottom-left),
// scaled by the scale factor so that its children work in reference-resolution units. A camera
// canvas is laid out and hit-tested exactly like an overlay one; only a renderer treats it
// differently. A world canvas keeps the placement of its scene object.
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RectTransform;

enum class RenderMode : uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  static constexpr std::string_view TypeName = "Canvas";
  static void Describe(ClassBuilder<Canvas>& c);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height, between them a blend in log space.
  float matchWidthOrHeight = 0;
  // Used as is with ConstantPixelSize; computed from the screen with ScaleWithScreenSize.
  float scaleFactor = 1;
  // The camera that renders a camera or world canvas (a Camera component). Held as a plain
  // component handle so the UI does not depend on the renderer.
  Handle<Component> worldCamera;
  int sortingOrder = 0;

  // The camera component: worldCamera, or, when the scene data named the camera's object (the
  // handle then holds its transform), the first other component there that can project.
  Component* WorldCamera() const;
  void SetWorldCamera(Component* camera) { worldCamera = camera; }

  bool IsScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
  // The root canvas above (or at) this one: nested canvases sort with their root.
  Canvas& RootCanvas();
  // The scale factor for a screen of the given size.
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;
  // Screen canvases: scale factor, then the rectangle of this object set to cover the screen,
  // then the layout of the whole tree below; nothing when none of that changed since the last
  // call and no rectangle got a new parent or settings from scene data or a copy.
  void UpdateLayout(int screenWidth, int screenHeight);

  void Awake() override;

 private:
  uint64_t _laidOutLayout = UINT64_MAX;
};

}  // namespace engine
