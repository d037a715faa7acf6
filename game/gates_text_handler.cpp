#include "game/gates_text_handler.h"

#include "engine/registry.h"
#include "engine/value_codec.h"

void GatesTextHandler::Describe(engine::ClassBuilder<GatesTextHandler>& c) {
  c.Setting("gatesText", &GatesTextHandler::gatesText);
}
