// The running engine, kept in the core so that every part can reach it without linking the
// Engine class itself (which sits above the parts).
#include <cassert>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {
// The live engines in the order they were made; the current one is the latest still alive.
// Engines may end in any order (a new session made before the old one is dropped): the current
// engine is never one that has ended.
std::vector<Engine*> g_live;
Engine* g_current = nullptr;
}  // namespace

void detail::EngineStarted(Engine* engine) {
  g_live.push_back(engine);
  g_current = engine;
}

void detail::EngineEnded(Engine* engine) {
  std::erase(g_live, engine);
  g_current = g_live.empty() ? nullptr : g_live.back();
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

}  // namespace engine
