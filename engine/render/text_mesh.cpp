/*
 * Registers the text's scene settings and keeps the component in the render list from enable to
 * disable or destruction.
 */
#include "engine/render/text_mesh.h"

#include "engine/engine_core.h"
#include "engine/registry.h"
#include "engine/render/render_list.h"
#include "engine/value_codec.h"

namespace engine {

void TextMesh::Describe(ClassBuilder<TextMesh>& c) {
  c.Setting("text", &TextMesh::text);
  c.Setting("characterSize", &TextMesh::characterSize);
  c.Setting("fontSize", &TextMesh::fontSize);
  c.Setting("color", &TextMesh::color);
  c.Setting("lineSpacing", &TextMesh::lineSpacing);
}

void TextMesh::OnEnable() {
  if (!_list) _list = RenderList::Of(GetCore());
  if (_list) _list->Add(*this, _listSlot);
}

void TextMesh::OnDisable() {
  if (_list) _list->Remove(*this, _listSlot);
}

TextMesh::~TextMesh() {
  // Covers destruction without a prior disable; otherwise the slot is already -1 and the call
  // changes nothing.
  if (_list) _list->Remove(*this, _listSlot);
}

}  // namespace engine
