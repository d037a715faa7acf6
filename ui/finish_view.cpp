/*
 * Switches one result panel on and fills in its labels. OnSyncStart hides the panel, Show reveals
 * it and writes the current values, and OnCollect passes the button press on to the wired events.
 * Show has to come after OnSyncStart, which would otherwise hide the panel again.
 */
#include "ui/finish_view.h"

#include <string>

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/levels/scene_progression.h"
#include "ui/string_utils.h"

namespace ui {

using framework::InjectedMono;
using framework::SceneProgression;

void FinishView::Describe(engine::ClassBuilder<FinishView>& c) {
  c.Base<InjectedMono>();
  c.Setting("_earn", &FinishView::_earn);
  c.Setting("_earnText", &FinishView::_earnText);
  c.Setting("_levelText", &FinishView::_levelText);
  c.Setting("_view", &FinishView::_view);
  c.Setting("_onPress", &FinishView::_onPress);
  c.Method("OnCollect", &FinishView::OnCollect);
}

void FinishView::OnSyncStart() {
  if (engine::SceneObject* view = _view.Get()) {
    view->SetActive(false);
  } else {
    engine::Log::ErrorF("FinishView on '{}' has no _view", Name());
  }
}

// Each part is optional on its own, so a missing handle skips just that part. The earnings text is
// written even when showEarn is false and its group is hidden.
void FinishView::Show(bool showEarn, int32_t amountEarn) {
  if (engine::SceneObject* view = _view.Get()) view->SetActive(true);
  if (engine::SceneObject* earn = _earn.Get()) earn->SetActive(showEarn);
  if (engine::Text* earnText = _earnText.Get()) earnText->SetText(StringUtils::ToKMB(amountEarn));
  if (engine::Text* levelText = _levelText.Get()) {
    if (SceneProgression* progression = _sceneProgression.Get()) {
      levelText->SetText("Level " + std::to_string(progression->TotalFinishedScenes()));
    } else {
      engine::Log::ErrorF("FinishView on '{}': no SceneProgression in the scene; the level number is not shown",
                          Name());
    }
  }
}

void FinishView::OnCollect() { _onPress.Invoke(); }

}  // namespace ui
