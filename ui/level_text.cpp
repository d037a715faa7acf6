/*
 * Turns the count of finished scenes into label text, once, in OnSyncStart. Describe marks _text
 * with Get, while the progression handle is inherited from InjectedMono; both must resolve or the
 * label keeps its old text.
 */
#include "ui/level_text.h"

#include <fmt/format.h>

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"
#include "framework/levels/scene_progression.h"

namespace ui {

using framework::InjectedMono;
using framework::SceneProgression;
namespace marks = framework::marks;

void LevelText::Describe(engine::ClassBuilder<LevelText>& c) {
  c.Base<InjectedMono>();
  c.Setting("_usePrefix", &LevelText::_usePrefix);
  c.Field("_text", &LevelText::_text, marks::Get);
}

void LevelText::OnSyncStart() {
  engine::Text* text = _text.Get();
  SceneProgression* progression = _sceneProgression.Get();
  if (!text || !progression) {
    engine::Log::ErrorF("LevelText on '{}' needs a Text on its object and a SceneProgression in the scene", Name());
    return;
  }
  // The count is printed as it comes, with no 1 added: 3 finished scenes give "LEVEL 3", or "3"
  // without the prefix.
  const int level = progression->TotalFinishedScenes();
  text->SetText(_usePrefix ? fmt::format("LEVEL {0}", level) : fmt::format("{0}", level));
}

}  // namespace ui
