#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene_object.h"

namespace engine {

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
  c.Setting("playOnAwake", &ParticleSystem::playOnAwake);
  c.Setting("loop", &ParticleSystem::loop);
  c.Setting("duration", &ParticleSystem::duration);
  c.Setting("burstCount", &ParticleSystem::burstCount);
  c.Setting("emissionRate", &ParticleSystem::emissionRate);
  c.Setting("startLifetime", &ParticleSystem::startLifetime);
  c.Setting("maxParticles", &ParticleSystem::maxParticles);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    if (!p._playing) p.StartCycle();
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) { p._playing = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) { p._particles.clear(); });
}

void ParticleSystem::StartCycle() {
  _playing = true;
  _time = 0;
  _emitCarry = 0;
  ++_plays;
  Emit(burstCount);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) {
    ++_emitted;
    if (static_cast<int>(_particles.size()) < maxParticles) _particles.push_back(startLifetime);
  }
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  const float dt = GetEngine().GetTime().deltaTime;
  for (float& life : _particles) life -= dt;
  _particles.erase(std::remove_if(_particles.begin(), _particles.end(), [](float l) { return l <= 0; }),
                   _particles.end());
  if (!_playing) return;
  _time += dt;
  _emitCarry += emissionRate * dt;
  const int n = static_cast<int>(_emitCarry);
  _emitCarry -= static_cast<float>(n);
  Emit(n);
  if (_time >= duration) {
    if (loop) {
      _playing = false;
      StartCycle();
    } else {
      _playing = false;
    }
  }
}

}  // namespace engine
