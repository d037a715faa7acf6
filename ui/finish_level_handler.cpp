/*
 * Turns one finish signal into a delayed result. OnFinishLevel picks the delay and the outcome,
 * After hands the call to the wait system or runs it directly, and ShowWin or ShowLoss then does
 * the bookkeeping before opening its view. Services and views are looked up when they are needed;
 * a missing one is logged and skips only its own step. The two button methods pass straight to the
 * scene progression.
 */
#include "ui/finish_level_handler.h"

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"

namespace ui {

using framework::InjectedMono;
using framework::SceneProgression;
namespace marks = framework::marks;
using runtime::WaitCallback;
using runtime::WaitSystem;
using services::AnalyticsHandler;
using services::MoneySystem;

void FinishLevelHandler::Describe(engine::ClassBuilder<FinishLevelHandler>& c) {
  c.Base<InjectedMono>();
  c.Field("_analytics", &FinishLevelHandler::_analytics, marks::In);
  c.Field("_progression", &FinishLevelHandler::_progression, marks::In);
  c.Field("_money", &FinishLevelHandler::_money, marks::In);
  c.Field("_wait", &FinishLevelHandler::_wait, marks::In);
  c.Setting("_success", &FinishLevelHandler::_success);
  c.Setting("_fail", &FinishLevelHandler::_fail);
  c.Setting("_delayOnWin", &FinishLevelHandler::_delayOnWin);
  c.Setting("_delayOnLose", &FinishLevelHandler::_delayOnLose);
  c.Sub("OnFinishLevel", &FinishLevelHandler::OnFinishLevel);
  c.Method("OnPressReplay", &FinishLevelHandler::OnPressReplay);
  c.Method("OnPressNext", &FinishLevelHandler::OnPressNext);
}

void FinishLevelHandler::OnFinishLevel(FinishSignal obj) {
  // The first signal decides: a win that arrives after a loss is ignored, even while the loss is
  // still waiting. Nothing here clears the flag.
  if (_wasCalled) {
    engine::Log::Warning("Ignore second time call");
    return;
  }
  // Set before After, which can run the result before it returns when there is no wait system.
  _wasCalled = true;
  // The values are taken now; the payout happens when the view is shown.
  if (obj.IsWin) {
    // Copies the values because obj is a parameter and is gone by the time the delay ends.
    After(_delayOnWin, [this, points = obj.AmountOfPoints, show = obj.ShowPoints] { ShowWin(points, show); });
  } else {
    After(_delayOnLose, [this, points = obj.AmountOfPoints] { ShowLoss(points); });
  }
}

void FinishLevelHandler::After(float seconds, std::function<void()> then) {
  if (WaitSystem* wait = _wait.Get()) {
    // Bound to this handler: a scene change before the delay ends drops the call.
    wait->WaitRoutine(seconds, WaitCallback::Bound(*this, std::move(then)));
    return;
  }
  engine::Log::ErrorF("FinishLevelHandler on '{}': no WaitSystem in the scene; the result is shown at once", Name());
  then();
}

// Payment and view are independent: without a MoneySystem the view still opens with the full
// amount, and without a view the money is still paid.
void FinishLevelHandler::ShowWin(int32_t amountOfPoints, bool showPoints) {
  if (MoneySystem* money = _money.Get()) {
    money->Add(amountOfPoints);  // refuses 0 or less by itself
  } else {
    engine::Log::ErrorF("FinishLevelHandler on '{}': no MoneySystem in the scene; {} not paid", Name(), amountOfPoints);
  }
  if (FinishView* view = _success.Get()) {
    view->Show(showPoints, amountOfPoints);
  } else {
    engine::Log::ErrorF("FinishLevelHandler on '{}' has no success view", Name());
  }
}

void FinishLevelHandler::ShowLoss(int32_t amountOfPoints) {
  AnalyticsHandler* analytics = _analytics.Get();
  SceneProgression* progression = _progression.Get();
  // The report needs both services. If both are absent, the error names only AnalyticsHandler.
  if (analytics && progression) {
    analytics->LevelFail(progression->TotalFinishedScenes());
  } else {
    engine::Log::ErrorF("FinishLevelHandler on '{}': no {} in the scene; the failure is not reported", Name(),
                        analytics ? "SceneProgression" : "AnalyticsHandler");
  }
  if (FinishView* view = _fail.Get()) {
    // The earnings group stays hidden after a loss, but the amount is still passed on for the
    // view's label.
    view->Show(false, amountOfPoints);
  } else {
    engine::Log::ErrorF("FinishLevelHandler on '{}' has no failure view", Name());
  }
}

void FinishLevelHandler::OnPressReplay() {
  if (SceneProgression* progression = _progression.Get()) {
    progression->ReloadScene();
  } else {
    engine::Log::ErrorF("FinishLevelHandler on '{}': no SceneProgression in the scene; cannot replay", Name());
  }
}

void FinishLevelHandler::OnPressNext() {
  if (SceneProgression* progression = _progression.Get()) {
    progression->LoadNextScene(true);
  } else {
    engine::Log::ErrorF("FinishLevelHandler on '{}': no SceneProgression in the scene; cannot go on", Name());
  }
}

}  // namespace ui
