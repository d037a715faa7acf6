#pragma once
// Sample: the injection marks and the start calls. The canvas beneath is found with GetChild and
// hidden at the start; the level's start shows it, the level's result hides it again. The
// last-call routine logs on the two frames after the start frame.
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "framework/injection/injected_mono.h"
#include "ui/finish_level_handler.h"
#include "ui/start_menu.h"

namespace samples {

class Example final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "Example";
  static void Describe(engine::ClassBuilder<Example>& c);

  void OnSyncStart() override;
  engine::Routine OnSyncLastCallRoutine() override;

  void OnStartLevel(ui::StartMenu::OnStartLevel signal);
  void OnFinishLevel(ui::FinishLevelHandler::FinishSignal signal);

  // Buttons of the scene call these.
  void OnWin();
  void OnFail();

 private:
  void ShowCanvas(bool shown);
  void Fire(bool isWin, bool showPoints);

  engine::Handle<engine::Text> _text;      // set in the scene
  engine::Handle<engine::Canvas> _canvas;  // GetChild
};

}  // namespace samples
