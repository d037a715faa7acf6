#pragma once
// The end of a level: on the result signal it waits, then pays out and shows the success view
// (a win) or reports the failure and shows the failure view (a loss). One result per scene; a
// second one is dropped with a warning. The views' buttons replay or go on through here.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/object.h"
#include "framework/injection/i_signal.h"
#include "framework/injection/injected_mono.h"
#include "framework/levels/scene_progression.h"
#include "runtime/wait_system.h"
#include "services/analytics_handler.h"
#include "services/money_system.h"
#include "ui/finish_view.h"

namespace ui {

class FinishLevelHandler final : public framework::InjectedMono {
 public:
  // Fired by game code when the level is won or lost.
  struct FinishSignal : framework::ISignal {
    bool IsWin = false;
    int32_t AmountOfPoints = 0;  // the money earned in the level
    bool ShowPoints = false;     // whether the success view shows the earnings group
  };

  static constexpr std::string_view TypeName = "FinishLevelHandler";
  static void Describe(engine::ClassBuilder<FinishLevelHandler>& c);

  void OnFinishLevel(FinishSignal obj);
  void OnPressReplay();
  void OnPressNext();

 private:
  void ShowWin(int32_t amountOfPoints, bool showPoints);
  void ShowLoss(int32_t amountOfPoints);
  // After seconds through the wait system; at once (with an error) when the scene has none.
  void After(float seconds, std::function<void()> then);

  engine::Handle<services::AnalyticsHandler> _analytics;     // In
  engine::Handle<framework::SceneProgression> _progression;  // In
  engine::Handle<services::MoneySystem> _money;              // In
  engine::Handle<runtime::WaitSystem> _wait;                 // In
  engine::Handle<FinishView> _success;
  engine::Handle<FinishView> _fail;
  float _delayOnWin = 2.0f;
  float _delayOnLose = 2.0f;
  bool _wasCalled = false;
};

}  // namespace ui
