#include "engine/ui/graphic.h"

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Describe(ClassBuilder<Graphic>& c) {
  c.Setting("color", &Graphic::color);
  c.Setting("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetSceneObject().GetComponentInParent<Canvas>(true); }

}  // namespace engine
