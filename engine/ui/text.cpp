/*
 * Registers the label's string, font size and alignment as settings, on top of those of Graphic.
 */
#include "engine/ui/text.h"

#include "engine/registry.h"
#include "engine/value_codec.h"

namespace engine {

void Text::Describe(ClassBuilder<Text>& c) {
  c.Base<Graphic>();
  c.Setting("text", &Text::text);
  c.Setting("fontSize", &Text::fontSize);
  c.Setting("alignment", &Text::alignment);
}

}  // namespace engine
