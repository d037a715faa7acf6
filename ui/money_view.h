#pragma once
// The money panel, visible only while a level is being played: hidden at start, shown when the
// level starts, hidden at its end whatever the result.
#include <string_view>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "framework/injection/injected_mono.h"
#include "ui/finish_level_handler.h"
#include "ui/start_menu.h"

namespace ui {

class MoneyView final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "MoneyView";
  static void Describe(engine::ClassBuilder<MoneyView>& c);

  void OnSyncStart() override;
  void OnStart(StartMenu::OnStartLevel obj);
  void OnFinishLevel(FinishLevelHandler::FinishSignal obj);

 private:
  void SetShown(bool shown);

  engine::Handle<engine::SceneObject> _root;
};

}  // namespace ui
