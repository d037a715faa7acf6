#pragma once
// What the player hears and feels at the moments of a run: one call at each event, so the
// components keep a single line for it. The sounds are the files of assets/sounds (made by
// scripts/make-sounds); the haptic pulse is HapticHandler's, which honours the settings switch.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class IAudioOutput;
}  // namespace engine

namespace game {

class Feedback {
 public:
  Feedback() = delete;

  // Gem pickups closer together than this make a streak, whose pitch climbs a semitone a gem
  // up to an octave; a pause starts over at the gem's own pitch.
  static constexpr double kStreakGap = 0.6;
  static constexpr int kStreakSteps = 12;
  // A run of pickups buzzes at most this often (seconds).
  static constexpr double kGemHapticInterval = 0.08;

  // The names of the game's sounds (the files' stems), in a fixed order.
  static const std::vector<std::string>& SoundNames();
  // Loads the sounds onto the engine's audio with this output, muted and at the volumes the
  // player chose in the settings; button clicks play "tap".
  static void InstallSounds(engine::Engine& engine, std::shared_ptr<engine::IAudioOutput> output);

  static void LevelLoaded();  // the music: it starts, or goes on from the previous level
  static void GemCollected();
  static void GatePassed();
  static void SentenceUnlocked();
  static void DoorsOpening();
  static void Finished();
  static void CardFlipped(bool chosen);  // the tapped card, or one of the others turning after it
  static void MultiplierRevealed();
  static void BonusCounted();  // one step of the bonus label's count, as an icon lands on it

  // The gem's pitch at the n-th pickup of a streak (0: the first).
  static float StreakPitch(int n);
};

}  // namespace game
