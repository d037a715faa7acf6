// The running engine, kept in the core so that every part can reach it without linking the
// Engine class itself (which sits above the parts).
#include <cassert>

#include "engine/engine.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine* detail::SetCurrentEngine(Engine* engine) {
  Engine* previous = g_current;
  g_current = engine;
  return previous;
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

}  // namespace engine
