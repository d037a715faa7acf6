#pragma once
// The base of the drawn UI elements (images, text labels): a colour and whether pointer
// raycasts see the element.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RectTransform;
class Canvas;

class Graphic : public Component {
 public:
  static constexpr std::string_view TypeName = "Graphic";
  static void Describe(ClassBuilder<Graphic>& c);

  Color color;
  bool raycastTarget = true;

  // The rectangle of this element (nullptr when its object has a plain transform).
  RectTransform* GetRectTransform() const;
  // The nearest canvas on this object or above it.
  Canvas* GetCanvas() const;

  // Enabled graphics are listed with the UI event system, so its hit test walks them and not
  // the scene. Classes that override these must call them.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
