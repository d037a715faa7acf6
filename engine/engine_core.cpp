// The engine's core state and the running engine, kept in the core so that every part can reach
// them without linking the Engine class itself (which sits above the parts).
#include "engine/engine_core.h"

#include <cassert>
#include <vector>

#include "engine/device.h"
#include "engine/file_system.h"
#include "engine/prefs.h"

namespace engine {
namespace {
// The live engines in the order they were made; the current one is the latest still alive.
// Engines may end in any order (a new session made before the old one is dropped): the current
// engine is never one that has ended.
std::vector<EngineCore*> g_live;
EngineCore* g_current = nullptr;
}  // namespace

EngineCore::EngineCore(EngineConfig config) : _config(std::move(config)), _random(_config.seed) {}
EngineCore::~EngineCore() = default;

void detail::EngineStarted(EngineCore* engine) {
  g_live.push_back(engine);
  g_current = engine;
}

void detail::EngineEnded(EngineCore* engine) {
  std::erase(g_live, engine);
  g_current = g_live.empty() ? nullptr : g_live.back();
}

EngineCore& EngineCore::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

EngineCore* EngineCore::CurrentOrNull() { return g_current; }

}  // namespace engine
