#pragma once
// The settings panel: opening and closing it (a tap beside the open panel closes it), switching
// haptics and sound on and off and stepping the music and effects volumes (all kept in the
// preference store), and opening the privacy-policy page in the device's browser. Its root is
// shown only while a level is being played.
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/text.h"
#include "framework/injection/injected_mono.h"
#include "ui/finish_level_handler.h"
#include "ui/start_menu.h"

namespace ui {

class SettingsHandler final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "SettingsHandler";
  static void Describe(engine::ClassBuilder<SettingsHandler>& c);

  // "Haptic" holds 1 once the player switched haptics off; 0 or nothing means on.
  static constexpr const char* HapticId = "Haptic";
  static bool IsHaptic();
  static void SetIsHaptic(bool value);

  // "Sound" holds 1 once the player switched sound off, as "Haptic" does; the volumes are
  // 0..1 (1 when nothing is stored). Each change reaches the engine's audio at once.
  static constexpr const char* SoundId = "Sound";
  static constexpr const char* MusicVolumeId = "MusicVolume";
  static constexpr const char* EffectsVolumeId = "EffectsVolume";
  static constexpr float kVolumeStep = 0.25f;
  static bool IsSound();
  static void SetIsSound(bool value);
  static float MusicVolume();
  static void SetMusicVolume(float volume);
  static float EffectsVolume();
  static void SetEffectsVolume(float volume);

  void OnSyncStart() override;
  // Closes the panel after a release of the pointer outside every UI element.
  void LateUpdate() override;

  // Buttons of the panel.
  void OpenView();  // a toggle
  void CloseView();
  void UpdateView();
  void OnEnableHaptic();
  void OnDisableHaptic();
  void OnEnableSound();
  void OnDisableSound();
  void OnMusicLouder();
  void OnMusicSofter();
  void OnEffectsLouder();
  void OnEffectsSofter();
  void OpenPrivacyPolicy();

  void OnStart(StartMenu::OnStartLevel obj);
  void OnFinishLevel(FinishLevelHandler::FinishSignal obj);

  bool IsOpen() const { return _isOpen; }
  // The address OpenPrivacyPolicy opens: the component's setting, or when that is empty the one
  // in the assets' settings.json.
  std::string PrivacyPolicyUrl() const;

 private:
  void SetRootShown(bool shown);
  static void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown);
  static void ShowVolume(const engine::Handle<engine::Text>& label, const char* name, float volume);

  std::string _url;  // empty: the address of settings.json
  engine::Handle<engine::SceneObject> _view;
  engine::Handle<engine::SceneObject> _root;       // optional
  engine::Handle<engine::SceneObject> _hapticOn;   // shown while haptics are off
  engine::Handle<engine::SceneObject> _hapticOff;  // shown while haptics are on
  engine::Handle<engine::SceneObject> _soundOn;    // optional: shown while sound is off
  engine::Handle<engine::SceneObject> _soundOff;   // optional: shown while sound is on
  engine::Handle<engine::Text> _musicLabel;        // optional: "MUSIC 75%"
  engine::Handle<engine::Text> _effectsLabel;      // optional: "EFFECTS 100%"
  bool _isOpen = false;
};

}  // namespace ui
