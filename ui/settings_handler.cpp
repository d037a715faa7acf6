/*
 * Runs the settings panel on top of the preference store, which holds the state of every switch
 * and volume; the component itself remembers only whether the panel is open. A button handler
 * reads or sets a preference through the static accessors, which also pass sound changes to the
 * audio device, and then calls UpdateView to redraw all controls from the store. Opening and
 * closing hold and release the settings reason of the scene's pause handler, if there is one. The
 * root follows the level's start and finish signals, separately from the panel.
 */
#include "ui/settings_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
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
  c.Setting("_soundOn", &SettingsHandler::_soundOn);
  c.Setting("_soundOff", &SettingsHandler::_soundOff);
  c.Setting("_musicLabel", &SettingsHandler::_musicLabel);
  c.Setting("_effectsLabel", &SettingsHandler::_effectsLabel);
  c.Method("OpenView", &SettingsHandler::OpenView);
  c.Method("CloseView", &SettingsHandler::CloseView);
  c.Method("OnEnableHaptic", &SettingsHandler::OnEnableHaptic);
  c.Method("OnDisableHaptic", &SettingsHandler::OnDisableHaptic);
  c.Method("OnEnableSound", &SettingsHandler::OnEnableSound);
  c.Method("OnDisableSound", &SettingsHandler::OnDisableSound);
  c.Method("OnMusicLouder", &SettingsHandler::OnMusicLouder);
  c.Method("OnMusicSofter", &SettingsHandler::OnMusicSofter);
  c.Method("OnEffectsLouder", &SettingsHandler::OnEffectsLouder);
  c.Method("OnEffectsSofter", &SettingsHandler::OnEffectsSofter);
  c.Method("OpenPrivacyPolicy", &SettingsHandler::OpenPrivacyPolicy);
  c.Sub("OnFinishLevel", &SettingsHandler::OnFinishLevel);
  c.Sub("OnStart", &SettingsHandler::OnStart);
}

// Only a stored 1 means off, so a missing key (default 0) or a stray value such as 2 reads as on.
// The setter writes the same inverted form.
bool SettingsHandler::IsHaptic() { return engine::Prefs().GetInt(HapticId, 0) != 1; }
void SettingsHandler::SetIsHaptic(bool value) { engine::Prefs().SetInt(HapticId, value ? 0 : 1); }

namespace {

// Null when no engine is current or it has no audio device. The setters below then still store the
// preference and just skip the device.
engine::Audio* CurrentAudio() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->GetDevices().audio.get() : nullptr;
}

// A stored volume that is not a number in 0..1 (an edited file) reads as the nearest one.
float StoredVolume(const char* key) {
  const float v = engine::Prefs().GetFloat(key, 1.0f);
  // The finite check has to come first, since clamp returns NaN unchanged. Infinities of either
  // sign become 1; -0.5 becomes 0 and 3 becomes 1.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// Steps land on the grid (0, 0.25, ...), so repeated presses never drift.
float Stepped(float volume, int direction) {
  // Rounds to the nearest step before moving: 0.6 / 0.25 = 2.4 gives 2, so louder yields 0.75 and
  // softer 0.25. At the ends the clamp holds the value: louder from 1 gives 1.25, cut back to 1.
  const float steps = std::round(volume / SettingsHandler::kVolumeStep) + static_cast<float>(direction);
  return std::clamp(steps * SettingsHandler::kVolumeStep, 0.0f, 1.0f);
}

}  // namespace

bool SettingsHandler::IsSound() { return engine::Prefs().GetInt(SoundId, 0) != 1; }
void SettingsHandler::SetIsSound(bool value) {
  engine::Prefs().SetInt(SoundId, value ? 0 : 1);
  // The device takes the opposite sense, muted rather than on.
  if (engine::Audio* audio = CurrentAudio()) audio->SetMuted(!value);
}

float SettingsHandler::MusicVolume() { return StoredVolume(MusicVolumeId); }
void SettingsHandler::SetMusicVolume(float volume) {
  // Cleaned before both uses, so the store and the audio device receive the same value.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  engine::Prefs().SetFloat(MusicVolumeId, volume);
  if (engine::Audio* audio = CurrentAudio()) audio->SetMusicVolume(volume);
}

float SettingsHandler::EffectsVolume() { return StoredVolume(EffectsVolumeId); }
void SettingsHandler::SetEffectsVolume(float volume) {
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  engine::Prefs().SetFloat(EffectsVolumeId, volume);
  if (engine::Audio* audio = CurrentAudio()) audio->SetEffectsVolume(volume);
}

void SettingsHandler::OnSyncStart() {
  // CloseView also drops the settings reason, which changes nothing in the mask when it is not
  // held. The root then stays hidden until OnStart.
  CloseView();
  UpdateView();
  SetRootShown(false);
}

void SettingsHandler::LateUpdate() {
  // While the panel is closed or nothing was released, the frame ends here without touching the
  // preferences or the pause handler.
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
  // Lets go of the panel's own reason only: if the pause button holds one too, the mask goes from
  // 3 to 1 and the game stays paused.
  if (PauseHandler* pause = PauseHandler::Find(GetEngine())) pause->Release(PauseHandler::kSettings);
}

void SettingsHandler::UpdateView() {
  const bool on = IsHaptic();
  // Each object of a pair offers the switch to the other state, so the "on" object shows while
  // haptics are off. The sound pair below works the same way.
  SetShown(_hapticOn, !on);
  SetShown(_hapticOff, on);
  // The sound controls are optional: a panel without them still works.
  const bool sound = IsSound();
  if (engine::SceneObject* o = _soundOn.Get()) o->SetActive(!sound);
  if (engine::SceneObject* o = _soundOff.Get()) o->SetActive(sound);
  ShowVolume(_musicLabel, "MUSIC", MusicVolume());
  ShowVolume(_effectsLabel, "EFFECTS", EffectsVolume());
}

void SettingsHandler::ShowVolume(const engine::Handle<engine::Text>& label, const char* name, float volume) {
  // Rounds rather than truncates, so an off-grid 0.756 reads 76%, not 75%. Without a label it does
  // nothing.
  if (engine::Text* text = label.Get())
    text->SetText(fmt::format("{} {}%", name, static_cast<int>(std::lround(volume * 100.0f))));
}

void SettingsHandler::OnEnableSound() {
  SetIsSound(true);
  UpdateView();
}

void SettingsHandler::OnDisableSound() {
  SetIsSound(false);
  UpdateView();
}

void SettingsHandler::OnMusicLouder() {
  // Starts from the stored volume, not from a copy in the component, so 0.75 in the store becomes
  // 1 and the label is then redrawn from the store.
  SetMusicVolume(Stepped(MusicVolume(), 1));
  UpdateView();
}

void SettingsHandler::OnMusicSofter() {
  SetMusicVolume(Stepped(MusicVolume(), -1));
  UpdateView();
}

void SettingsHandler::OnEffectsLouder() {
  SetEffectsVolume(Stepped(EffectsVolume(), 1));
  UpdateView();
}

void SettingsHandler::OnEffectsSofter() {
  SetEffectsVolume(Stepped(EffectsVolume(), -1));
  UpdateView();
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
  // The component's own setting wins, and the file is not read at all. Otherwise the file is read
  // again on each call, and the default of GameSettings stands in when it cannot be read.
  if (!_url.empty()) return _url;
  const std::filesystem::path file = GetEngine().GetConfig().assetsDir / "settings.json";
  std::optional<std::string> text = GetEngine().GetFileSystem().ReadAll(file);
  if (!text) return GameSettings{}.privacyPolicyUrl;
  GameSettingsLoad load = ParseGameSettings(*text, file);
  // Parse errors are only logged; the address in the load result is returned all the same.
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
  // A missing browser device and a refused open end in the same warning; the null test must stay
  // first.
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
  // A missing object is logged and skipped, so the caller's remaining steps still run. Optional
  // objects are switched without this method to avoid the error.
  if (engine::SceneObject* o = object.Get()) {
    o->SetActive(shown);
  } else {
    engine::Log::Error("SettingsHandler: a panel object (_view, _hapticOn or _hapticOff) is not set");
  }
}

}  // namespace ui
