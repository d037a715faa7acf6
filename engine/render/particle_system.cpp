#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_core.h"
#include "engine/registry.h"
#include "engine/render/render_list.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"

namespace engine {

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
  c.Setting("playOnAwake", &ParticleSystem::playOnAwake);
  c.Setting("loop", &ParticleSystem::loop);
  c.Setting("duration", &ParticleSystem::duration);
  c.Setting("burstCount", &ParticleSystem::burstCount);
  c.Setting("emissionRate", &ParticleSystem::emissionRate);
  c.Setting("startLifetime", &ParticleSystem::startLifetime);
  c.Setting("maxParticles", &ParticleSystem::maxParticles);
  c.Setting("startSpeed", &ParticleSystem::startSpeed);
  c.Setting("shapeRadius", &ParticleSystem::shapeRadius);
  c.Setting("gravity", &ParticleSystem::gravity);
  c.Setting("startSize", &ParticleSystem::startSize);
  c.Setting("endSize", &ParticleSystem::endSize);
  c.Setting("startColor", &ParticleSystem::startColor);
  c.Setting("endColor", &ParticleSystem::endColor);
  c.Setting("additive", &ParticleSystem::additive);
  c.Setting("sprite", &ParticleSystem::sprite);
}

namespace {

// A well-mixed 32-bit hash of a particle's number, as a float in [0, 1).
float Hash01(uint64_t n, uint32_t salt) {
  uint64_t x = n * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return float(x >> 40) / float(1u << 24);
}

}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // Depth first, each object's components in order, inactive objects too; a plain walk, so that
  // a burst at every pickup allocates nothing.
  auto walk = [&f](auto& self, SceneObject& o) -> void {
    for (const auto& c : o.Components())
      if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) f(*p);
    for (size_t i = 0; i < o.ChildCount(); ++i) self(self, *o.Child(i));
  };
  walk(walk, GetSceneObject());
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
  // Room for the whole burst at once (or double the last room), not a reallocation every few
  // particles of a system's first burst.
  const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
  const size_t want = std::min(_particles.size() + static_cast<size_t>(std::max(count, 0)), cap);
  if (want > _particles.capacity()) _particles.reserve(std::max(want, std::min(_particles.capacity() * 2, cap)));
  for (int i = 0; i < count; ++i) {
    ++_emitted;
    if (static_cast<int>(_particles.size()) >= maxParticles) continue;
    const auto n = uint64_t(_emitted);
    // A direction over the upper part of a sphere, so bursts fountain up and out.
    const float y = 0.2f + 0.8f * Hash01(n, 1), a = 6.2831853f * Hash01(n, 2);
    const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
    const Vec3 dir(ring * std::cos(a), y, ring * std::sin(a));
    Particle p;
    p.life = startLifetime;
    p.position = dir * shapeRadius * Hash01(n, 3);
    p.velocity = dir * startSpeed * (0.6f + 0.4f * Hash01(n, 4));
    p.spin = 6.2831853f * Hash01(n, 5);
    _particles.push_back(p);
  }
}

size_t ParticleSystem::SteadyRoom() const {
  // Bursts overlap when particles outlive a cycle; the rate adds what a lifetime keeps alive.
  const float life = std::max(startLifetime, 0.0f);
  const float cycles = duration > 0 ? std::max(std::ceil(life / duration), 1.0f) : 1.0f;
  const float room = static_cast<float>(std::max(burstCount, 0)) * cycles + std::max(emissionRate, 0.0f) * life + 1;
  const float cap = static_cast<float>(std::max(maxParticles, 0));
  return static_cast<size_t>(room < cap ? room : cap);  // also when a setting is not a number
}

void ParticleSystem::OnEnable() {
  // The room of a steady play taken with the scene, not at the first burst during play.
  if (_particles.capacity() == 0) _particles.reserve(SteadyRoom());
  if (!_list) _list = RenderList::Of(GetCore());
  if (_list) _list->Add(*this, _listSlot);
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (_list) _list->Remove(*this, _listSlot);
}

ParticleSystem::~ParticleSystem() {
  if (_list) _list->Remove(*this, _listSlot);
}

void ParticleSystem::Update() {
  const float dt = GetCore().GetTime().deltaTime;
  for (Particle& p : _particles) {
    p.life -= dt;
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  _particles.erase(
      std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.life <= 0; }),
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
