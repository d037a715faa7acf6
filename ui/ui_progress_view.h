#pragma once
// The level progress panel: shown or hidden by the data it gets, its bar and numbers updated
// either way. Nothing delivers data to it yet; a game that has level progress to show does.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "ui/ui_progress_data.h"
#include "ui/ui_progress_view_bar.h"

namespace ui {

class UiProgressView final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "UiProgressView";
  static void Describe(engine::ClassBuilder<UiProgressView>& c);

 private:
  friend class UiProgressViewProbe;  // tests deliver data the way a game would

  void SignalOnEvent(UiProgressData data);

  engine::Handle<engine::SceneObject> _panel;
  engine::Handle<UiProgressViewBar> _viewBar;
};

}  // namespace ui
