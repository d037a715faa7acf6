/*
 * Makes one registry call for each component type of the UI. The calls return nothing that is
 * kept, so they matter only for their effect on the registry. A component added to the UI needs
 * both its header above and a call here before scene data can name it.
 */
#include "ui/register_types.h"

#include "engine/registry.h"
#include "ui/click_tutoral_ui.h"
#include "ui/finish_level_handler.h"
#include "ui/finish_view.h"
#include "ui/level_text.h"
#include "ui/money_text.h"
#include "ui/money_view.h"
#include "ui/pause_handler.h"
#include "ui/settings_handler.h"
#include "ui/start_menu.h"
#include "ui/ui_progress_view.h"
#include "ui/ui_progress_view_bar.h"

namespace ui {

// StringUtils, UiHelper and HapticHandler are static classes and have nothing to register.
void RegisterUiTypes() {
  engine::Registry::Of<StartMenu>();
  engine::Registry::Of<FinishLevelHandler>();
  engine::Registry::Of<FinishView>();
  engine::Registry::Of<LevelText>();
  engine::Registry::Of<MoneyText>();
  engine::Registry::Of<MoneyView>();
  engine::Registry::Of<ClickTutoralUi>();
  engine::Registry::Of<UiProgressView>();
  engine::Registry::Of<UiProgressViewBar>();
  engine::Registry::Of<SettingsHandler>();
  engine::Registry::Of<PauseHandler>();
}

}  // namespace ui
