#include "ui/ui_progress_view.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/value_codec.h"

namespace ui {

void UiProgressView::Describe(engine::ClassBuilder<UiProgressView>& c) {
  c.Setting("_panel", &UiProgressView::_panel);
  c.Setting("_viewBar", &UiProgressView::_viewBar);
}

void UiProgressView::SignalOnEvent(UiProgressData data) {
  if (engine::SceneObject* panel = _panel.Get()) {
    panel->SetActive(data.IsActiveView);
  } else {
    engine::Log::ErrorF("UiProgressView on '{}' has no _panel", Name());
  }
  // Updated even while hidden, so the panel is current when it shows.
  if (UiProgressViewBar* bar = _viewBar.Get()) bar->UpdateData(data);
}

}  // namespace ui
