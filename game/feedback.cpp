#include "game/feedback.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "ui/haptic_handler.h"
#include "ui/settings_handler.h"

namespace game {

using ui::HapticHandler;
using ui::SettingsHandler;

namespace {

// The mix: pickups bright but not loud (there are hundreds a level), the big moments fuller,
// the music well under the effects.
constexpr float kGemVolume = 0.55f;
constexpr float kGateVolume = 0.8f;
constexpr float kUnlockVolume = 0.9f;
constexpr float kDoorsVolume = 0.8f;
constexpr float kFinishVolume = 0.9f;
constexpr float kCardVolume = 0.8f;
constexpr float kOtherCardVolume = 0.35f;
constexpr float kRevealVolume = 0.9f;
constexpr float kTickVolume = 0.5f;
constexpr float kTapVolume = 0.6f;
constexpr float kMusicVolume = 0.45f;

constexpr double kNever = -std::numeric_limits<double>::infinity();

// Process-wide, as the game's other hooks are. A clock that went back (a new engine) starts over.
struct Streak {
  double lastGem = kNever;
  int count = 0;
  double lastHaptic = kNever;
};
Streak g_streak;

engine::Audio* CurrentAudio() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->GetDevices().audio.get() : nullptr;
}

double Now() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->GetTime().unscaledTime : 0.0;
}

void Play(const char* name, float volume, float pitch = 1.0f) {
  if (engine::Audio* audio = CurrentAudio()) audio->Play(name, volume, pitch);
}

}  // namespace

const std::vector<std::string>& Feedback::SoundNames() {
  static const std::vector<std::string> names{"gem",  "gate",   "unlock", "doors", "finish",
                                              "card", "reveal", "tick",   "tap",   "music"};
  return names;
}

void Feedback::InstallSounds(engine::Engine& engine, std::shared_ptr<engine::IAudioOutput> output) {
  engine::Audio& audio = *engine.GetDevices().audio;
  // Before the device opens: a player who switched sound off gets no audio work at all.
  audio.SetMuted(!SettingsHandler::IsSound());
  audio.SetMusicVolume(SettingsHandler::MusicVolume());
  audio.SetEffectsVolume(SettingsHandler::EffectsVolume());
  audio.SetClickSound("tap", kTapVolume);
  audio.Install(std::move(output), engine.GetFileSystem(), engine.GetConfig().assetsDir / "sounds", SoundNames());
}

float Feedback::StreakPitch(int n) {
  return std::pow(2.0f, static_cast<float>(std::clamp(n, 0, kStreakSteps)) / 12.0f);
}

void Feedback::LevelLoaded() {
  if (engine::Audio* audio = CurrentAudio()) audio->PlayMusic("music", kMusicVolume);
}

void Feedback::GemCollected() {
  const double now = Now();
  if (now < g_streak.lastGem || now < g_streak.lastHaptic) g_streak = Streak{};
  g_streak.count = now - g_streak.lastGem <= kStreakGap ? g_streak.count + 1 : 0;
  g_streak.lastGem = now;
  Play("gem", kGemVolume, StreakPitch(g_streak.count));
  // Several gems in one frame, or a dense row, are one pulse: a phone buzzing nonstop is no feedback.
  if (now - g_streak.lastHaptic >= kGemHapticInterval - 1e-9) {
    g_streak.lastHaptic = now;
    HapticHandler::SmallHaptic();
  }
}

void Feedback::GatePassed() {
  Play("gate", kGateVolume);
  HapticHandler::SmallHaptic();
}

void Feedback::SentenceUnlocked() { Play("unlock", kUnlockVolume); }
void Feedback::DoorsOpening() { Play("doors", kDoorsVolume); }
void Feedback::Finished() { Play("finish", kFinishVolume); }

void Feedback::CardFlipped(bool chosen) {
  Play("card", chosen ? kCardVolume : kOtherCardVolume);
  if (chosen) HapticHandler::SmallHaptic();
}

void Feedback::MultiplierRevealed() { Play("reveal", kRevealVolume); }
void Feedback::BonusCounted() { Play("tick", kTickVolume); }

}  // namespace game
