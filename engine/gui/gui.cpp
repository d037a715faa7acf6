/*
 * Collects label requests in call order; Gui::Label does nothing without a running engine or GUI
 * system.
 */
#include "engine/gui/gui.h"

namespace engine {

void GuiSystem::AddLabel(const Rect& rect, std::string_view text, const GuiStyle& style) {
  // Copies the text, since the view may not outlive the call.
  _labels.push_back(GuiLabel{rect, std::string(text), style});
}

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  EngineCore* engine = EngineCore::CurrentOrNull();
  if (!engine) return;
  if (GuiSystem* gui = GuiSystem::Of(*engine)) gui->AddLabel(rect, text, style);
}

}  // namespace engine
