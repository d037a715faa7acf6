/*
 * Moves the player through the levels using two numbers in the preference store. CurrentScene is a
 * build index that completions only raise and that is pulled back into range before a boot or a
 * restart; TotalFinishedScenes grows with each completion, repeated levels included. Analytics is
 * optional throughout: a missing handler costs the report, not the progress or the load.
 */
#include "framework/levels/scene_progression.h"

#include <limits>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"

namespace framework {

using services::AnalyticsHandler;

void SceneProgression::Describe(engine::ClassBuilder<SceneProgression>& c) {
  c.Base<InjectedMono>();
  c.Field("_analytics", &SceneProgression::_analytics, marks::In);
  c.Method("LoadNextScene", &SceneProgression::LoadNextScene);
  c.Method("ReloadScene", &SceneProgression::ReloadScene);
}

int32_t SceneProgression::CurrentScene() const { return GetEngine().GetPrefs().GetInt(CurrentScenePrefsId, 1); }
void SceneProgression::SetCurrentScene(int32_t value) { GetEngine().GetPrefs().SetInt(CurrentScenePrefsId, value); }
// The default of 1 makes this a level number: the first completion reports 1 and stores 2.
int32_t SceneProgression::TotalFinishedScenes() const {
  return GetEngine().GetPrefs().GetInt(TotalFinishedScenesPrefsId, 1);
}
void SceneProgression::SetTotalFinishedScenes(int32_t value) {
  GetEngine().GetPrefs().SetInt(TotalFinishedScenesPrefsId, value);
}

AnalyticsHandler* SceneProgression::Analytics(std::string_view operation) {
  AnalyticsHandler* a = _analytics.Get();
  if (!a) {
    engine::Log::ErrorF("SceneProgression.{}: no AnalyticsHandler on the services object; the report is lost",
                        operation);
  }
  return a;
}

void SceneProgression::OnSyncAfterStart() {
  if (GetEngine().ActiveBuildIndex() <= 0) return;
  if (auto* a = Analytics("OnSyncAfterStart")) a->LevelStart(TotalFinishedScenes());
}

void SceneProgression::LoadNextSceneFromFirstScene() {
  const int32_t n = GetEngine().SceneCountInBuildSettings();
  // With 5 scenes, a stored 9 becomes 4 and a stored -2 becomes 1.
  if (CurrentScene() >= n) SetCurrentScene(n - 1);
  if (CurrentScene() <= 0) SetCurrentScene(1);
  GetEngine().LoadScene(CurrentScene());
}

void SceneProgression::LoadNextScene(bool isFinalRandom) {
  engine::Engine& eng = GetEngine();
  const int32_t n = eng.SceneCountInBuildSettings();
  const int32_t b = eng.ActiveBuildIndex();
  // Read before the increment, so the finish is reported under the number the level started with.
  const int32_t level = TotalFinishedScenes();
  if (auto* a = Analytics("LoadNextScene")) a->LevelFinish(level);
  // An edited store could hold the largest number; the count stops there rather than wrap.
  SetTotalFinishedScenes(level == std::numeric_limits<int32_t>::max() ? level : level + 1);
  // Only ever raises the index. With 5 scenes, finishing build index 4 stores 5, and finishing a
  // random level 2 later leaves it at 5.
  if (CurrentScene() < b + 1) SetCurrentScene(b + 1);

  if (CurrentScene() < n) {
    eng.LoadScene(CurrentScene());
  } else if (isFinalRandom) {
    // Every level but the first. CurrentScene stays past the end, so each completion picks again.
    eng.LoadScene(n >= 2 ? eng.GetRandom().Range(2, n) : 2);
  } else {
    eng.LoadScene(n - 1);
  }
}

void SceneProgression::ReloadScene() {
  const int32_t n = GetEngine().SceneCountInBuildSettings();
  // A stored 5 of 5 scenes becomes 4; finishing that level raises it to 5 again.
  if (CurrentScene() >= n) SetCurrentScene(n - 1);
  if (auto* a = Analytics("ReloadScene")) a->Restart(TotalFinishedScenes());
  GetEngine().LoadScene(CurrentScene());
}

}  // namespace framework
