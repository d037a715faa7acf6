#include "ui/settings_handler.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/value_codec.h"
#include "services/game_settings.h"
#include "ui/pause_handler.h"
#include "ui/ui_helper.h"

namespace ui {

using framework::InjectedMono;
using services::GameSettings;
using services::GameSettingsLoad;
using services::ParseGameSettings;

void SettingsHandler::Describe(engine::ClassBuilder<SettingsHandler>& c) {
  c.Base<InjectedMono>();
  c.Setting("_url", &SettingsHandler::_url);
  c.Setting("_view", &SettingsHandler::_view);
  c.Setting("_root", &SettingsHandler::_root);
  c.Setting("_hapticOn", &SettingsHandler::_hapticOn);
  c.Setting("_hapticOff", &SettingsHandler::_hapticOff);
  c.Method("OpenView", &SettingsHandler::OpenView);
  c.Method("CloseView", &SettingsHandler::CloseView);
  c.Method("OnEnableHaptic", &SettingsHandler::OnEnableHaptic);
  c.Method("OnDisableHaptic", &SettingsHandler::OnDisableHaptic);
  c.Method("OpenPrivacyPolicy", &SettingsHandler::OpenPrivacyPolicy);
  c.Sub("OnFinishLevel", &SettingsHandler::OnFinishLevel);
  c.Sub("OnStart", &SettingsHandler::OnStart);
}

bool SettingsHandler::IsHaptic() { return engine::Prefs().GetInt(HapticId, 0) != 1; }
void SettingsHandler::SetIsHaptic(bool value) { engine::Prefs().SetInt(HapticId, value ? 0 : 1); }

void SettingsHandler::OnSyncStart() {
  CloseView();
  UpdateView();
  SetRootShown(false);
}

void SettingsHandler::LateUpdate() {
  if (!_isOpen || !GetEngine().GetInput().GetMouseButtonUp(0)) return;
  // Taps on the panel's own controls land on UI and keep it open.
  if (!UiHelper::IsOnUi()) CloseView();
  UpdateView();
}

void SettingsHandler::OpenView() {
  if (_isOpen) {
    CloseView();
    return;
  }
  SetShown(_view, true);
  _isOpen = true;
  // The panel covers the runner: the game waits while it is open.
  if (PauseHandler* pause = PauseHandler::Find(GetEngine())) pause->Hold(PauseHandler::kSettings);
}

void SettingsHandler::CloseView() {
  SetShown(_view, false);
  _isOpen = false;
  if (PauseHandler* pause = PauseHandler::Find(GetEngine())) pause->Release(PauseHandler::kSettings);
}

void SettingsHandler::UpdateView() {
  const bool on = IsHaptic();
  SetShown(_hapticOn, !on);
  SetShown(_hapticOff, on);
}

void SettingsHandler::OnEnableHaptic() {
  SetIsHaptic(true);
  UpdateView();
}

void SettingsHandler::OnDisableHaptic() {
  SetIsHaptic(false);
  UpdateView();
}

std::string SettingsHandler::PrivacyPolicyUrl() const {
  if (!_url.empty()) return _url;
  const std::filesystem::path file = GetEngine().Config().assetsDir / "settings.json";
  std::optional<std::string> text = GetEngine().FileSystem().ReadAll(file);
  if (!text) return GameSettings{}.privacyPolicyUrl;
  GameSettingsLoad load = ParseGameSettings(*text, file);
  for (const std::string& error : load.errors) engine::Log::Warning(error);
  return load.settings.privacyPolicyUrl;
}

void SettingsHandler::OpenPrivacyPolicy() {
  const std::string url = PrivacyPolicyUrl();
  // Only web addresses go to the browser; anything else in the setting stays unopened.
  if (!engine::IsWebAddress(url)) {
    engine::Log::WarningF("SettingsHandler on '{}': the privacy-policy address is not an http or https address; "
                          "not opened. Set _url or privacyPolicyUrl in settings.json",
                          Name());
    return;
  }
  const auto& browser = GetEngine().GetDevices().browser;
  if (!browser || !browser->OpenUrl(url)) {
    engine::Log::WarningF("SettingsHandler on '{}': the browser did not open the privacy-policy page", Name());
  }
}

void SettingsHandler::OnStart(StartMenu::OnStartLevel) { SetRootShown(true); }
void SettingsHandler::OnFinishLevel(FinishLevelHandler::FinishSignal) { SetRootShown(false); }

void SettingsHandler::SetRootShown(bool shown) {
  // The root is optional.
  if (engine::SceneObject* root = _root.Get()) root->SetActive(shown);
}

void SettingsHandler::SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) {
    o->SetActive(shown);
  } else {
    engine::Log::Error("SettingsHandler: a panel object (_view, _hapticOn or _hapticOff) is not set");
  }
}

}  // namespace ui
