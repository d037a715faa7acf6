#pragma once
// Text placed in the 3D world (a label over the scenery), as data for the renderer.
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RenderList;

class TextMesh : public Component {
 public:
  static constexpr std::string_view TypeName = "TextMesh";
  static void Describe(ClassBuilder<TextMesh>& c);

  std::string text;
  float characterSize = 1;  // world size of one character at font size 0
  int fontSize = 0;         // 0: the font's own size
  Color color{1, 1, 1, 1};
  float lineSpacing = 1;

  // Joins and leaves the engine's render list.
  void OnEnable() override;
  void OnDisable() override;
  ~TextMesh() override;

 private:
  RenderList* _list = nullptr;
  int _listSlot = -1;
};

}  // namespace engine
