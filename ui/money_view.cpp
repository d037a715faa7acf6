/*
 * Switches one scene object on and off in step with two signals. Describe subscribes OnStart and
 * OnFinishLevel, and both handlers, like OnSyncStart, go through SetShown.
 */
#include "ui/money_view.h"

#include "engine/log.h"
#include "engine/value_codec.h"

namespace ui {

using framework::InjectedMono;

void MoneyView::Describe(engine::ClassBuilder<MoneyView>& c) {
  c.Base<InjectedMono>();
  c.Setting("_root", &MoneyView::_root);
  c.Sub("OnStart", &MoneyView::OnStart);
  c.Sub("OnFinishLevel", &MoneyView::OnFinishLevel);
}

// Hides the panel even if the scene was saved with _root active.
void MoneyView::OnSyncStart() { SetShown(false); }
void MoneyView::OnStart(StartMenu::OnStartLevel) { SetShown(true); }
void MoneyView::OnFinishLevel(FinishLevelHandler::FinishSignal) { SetShown(false); }

void MoneyView::SetShown(bool shown) {
  if (engine::SceneObject* root = _root.Get()) {
    root->SetActive(shown);
  } else {
    engine::Log::ErrorF("MoneyView on '{}' has no _root", Name());
  }
}

}  // namespace ui
