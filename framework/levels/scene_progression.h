#pragma once
// The player's way through the levels: the level to load and the level number, kept in the
// preference store, reported to analytics, and the loading of the next scene. Build index 0 is
// the boot scene; past the last level, levels from build index 2 on are picked at random.
#include <cstdint>
#include <string_view>

#include "engine/object.h"
#include "framework/injection/injected_mono.h"
#include "services/analytics_handler.h"

namespace framework {

class SceneProgression final : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "SceneProgression";
  static void Describe(engine::ClassBuilder<SceneProgression>& c);

  static constexpr const char* CurrentScenePrefsId = "CurrentScene";
  static constexpr const char* TotalFinishedScenesPrefsId = "TotalFinishedScenes";

  // Build index of the level to load; may run past the last build index.
  int32_t CurrentScene() const;
  void SetCurrentScene(int32_t value);
  // The level number shown and reported: 1 plus the completed levels.
  int32_t TotalFinishedScenes() const;
  void SetTotalFinishedScenes(int32_t value);

  // Level scenes report their start; the boot scene reports nothing.
  void OnSyncAfterStart() override;

  // The boot scene's way in: repairs the stored level, then loads it.
  void LoadNextSceneFromFirstScene();
  // Counts the active level as completed and loads the next one (a random one past the end when
  // isFinalRandom, else the last).
  void LoadNextScene(bool isFinalRandom);
  // Reports a restart and loads the saved level again.
  void ReloadScene();

 private:
  // The handler, or none with an error naming the operation that needed it.
  services::AnalyticsHandler* Analytics(std::string_view operation);

  engine::Handle<services::AnalyticsHandler> _analytics;  // In
};

}  // namespace framework
