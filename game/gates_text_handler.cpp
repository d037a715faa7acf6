/*
 * Lets scene data fill the phrase list through the gatesText setting.
 */
#include "game/gates_text_handler.h"

#include "engine/registry.h"
#include "engine/value_codec.h"

namespace game {

void GatesTextHandler::Describe(engine::ClassBuilder<GatesTextHandler>& c) {
  c.Setting("gatesText", &GatesTextHandler::gatesText);
}

}  // namespace game
