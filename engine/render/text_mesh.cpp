#include "engine/render/text_mesh.h"

#include "engine/registry.h"

namespace engine {

void TextMesh::Describe(ClassBuilder<TextMesh>& c) {
  c.Setting("text", &TextMesh::text);
  c.Setting("characterSize", &TextMesh::characterSize);
  c.Setting("fontSize", &TextMesh::fontSize);
  c.Setting("color", &TextMesh::color);
  c.Setting("lineSpacing", &TextMesh::lineSpacing);
}

}  // namespace engine
