/*
 * Shows a level's progress on a canvas and announces its result. The buttons' methods do not touch
 * the canvas: they fire a finish signal on the bus, and the canvas is hidden when OnFinishLevel
 * receives one. Describe ties the handlers, buttons and injected fields to the engine.
 */
#include "samples/example.h"

#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"
#include "framework/injection/signal_bus.h"

namespace samples {

using framework::InjectedMono;
namespace marks = framework::marks;
using ui::FinishLevelHandler;
using ui::StartMenu;

namespace {
constexpr int kAmountOfPoints = 20;
}  // namespace

void Example::Describe(engine::ClassBuilder<Example>& c) {
  c.Base<InjectedMono>();
  c.Setting("_text", &Example::_text);
  c.Field("_canvas", &Example::_canvas, marks::GetChild);
  c.Sub("OnStartLevel", &Example::OnStartLevel);
  c.Sub("OnFinishLevel", &Example::OnFinishLevel);
  c.Method("OnWin", &Example::OnWin);
  c.Method("OnFail", &Example::OnFail);
  c.Fires<FinishLevelHandler::FinishSignal>();
}

void Example::OnSyncStart() { ShowCanvas(false); }

// Each co_await gives up one frame, so the two messages land on successive frames.
engine::Routine Example::OnSyncLastCallRoutine() {
  co_await engine::NextFrame();
  engine::Log::Info("CallFromWaitRoutine1");
  co_await engine::NextFrame();
  engine::Log::Info("CallFromWaitRoutine2");
}

void Example::OnStartLevel(StartMenu::OnStartLevel) {
  ShowCanvas(true);
  // An unset text is skipped silently, while a missing canvas is logged by ShowCanvas.
  if (engine::Text* text = _text.Get()) text->SetText("Game Loop");
}

void Example::OnFinishLevel(FinishLevelHandler::FinishSignal signal) {
  ShowCanvas(false);
  if (engine::Text* text = _text.Get()) text->SetText(signal.IsWin ? "Win" : "Lose");
}

void Example::OnWin() { Fire(true, true); }
// The signal still carries the 20 points after a failure; only ShowPoints tells receivers not to
// show them.
void Example::OnFail() { Fire(false, false); }

void Example::ShowCanvas(bool shown) {
  if (engine::Canvas* canvas = _canvas.Get()) {
    canvas->GetSceneObject().SetActive(shown);
  } else {
    engine::Log::ErrorF("Example on '{}' has no Canvas on its object or beneath it", Name());
  }
}

void Example::Fire(bool isWin, bool showPoints) {
  // Without a bus the call ends here, so the canvas stays as it was.
  if (!_signalBus) {
    engine::Log::ErrorF("Example on '{}' has no signal bus; the result is not announced", Name());
    return;
  }
  FinishLevelHandler::FinishSignal signal;
  signal.IsWin = isWin;
  signal.AmountOfPoints = kAmountOfPoints;
  signal.ShowPoints = showPoints;
  _signalBus->Fire(signal);
}

}  // namespace samples
