#pragma once
// Immediate-mode GUI: GUI hooks (OnGUI) call Gui::Label during step 8 of the frame; the labels
// collect in the GUI system's draw list, which is cleared at the start of the next frame, so
// after a frame it holds exactly that frame's labels for the renderer (and tests) to read.
// GUI rectangles are in pixels from the top-left corner of the screen, as immediate-mode GUIs
// measure them (unlike pointer input, whose origin is bottom-left).
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_core.h"
#include "engine/math.h"
#include "engine/ui/rect.h"

namespace engine {

struct GuiStyle {
  int fontSize = 14;
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GuiLabel {
  Rect rect;
  std::string text;
  GuiStyle style;
};

class GuiSystem : public EngineSystem {
 public:
  static GuiSystem* Of(EngineCore& engine) { return engine.GetSystem<GuiSystem>(); }

  const std::vector<GuiLabel>& Labels() const { return _labels; }
  void AddLabel(const Rect& rect, std::string_view text, const GuiStyle& style);
  void Clear() { _labels.clear(); }

  void AfterInput(Scene&) override { Clear(); }
  void SceneUnloading(Scene&) override { Clear(); }

 private:
  std::vector<GuiLabel> _labels;
};

struct Gui {
  // A text label in the running engine's draw list.
  static void Label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
};

}  // namespace engine
