#pragma once
// A particle effect as data: it counts what it emits and keeps each particle's remaining life,
// so tests and the renderer see bursts happen. Play starts a cycle of `duration` seconds that
// opens with a burst of burstCount particles and emits emissionRate per second; a looping
// effect starts the next cycle at once. Play on an effect that is already playing changes
// nothing (the running cycle goes on); Stop ends emission and lets the particles die out.
// Each particle also moves, in the effect's own space (so an effect on the character travels
// with it): it starts within shapeRadius of the centre at startSpeed in a direction of its own,
// falls with gravity, and its size and colour go from their start to their end values over its
// life. The directions come from a hash of the particle's number, not the game's random
// generator, so that drawing effects never changes a seeded run.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RenderList;

struct Particle {
  float life = 0;  // remaining seconds
  float age = 0;   // seconds since emission
  Vec3 position{0};
  Vec3 velocity{0};
  float spin = 0;  // a fixed turn of its own, in radians, for the sprite
};

class ParticleSystem : public Component {
 public:
  static constexpr std::string_view TypeName = "ParticleSystem";
  static void Describe(ClassBuilder<ParticleSystem>& c);

  bool playOnAwake = true;  // plays whenever its object becomes active
  bool loop = false;
  float duration = 1;
  int burstCount = 30;
  float emissionRate = 0;
  float startLifetime = 1;
  int maxParticles = 1000;
  // The look.
  float startSpeed = 2.5f;
  float shapeRadius = 0.2f;
  float gravity = 3;  // units per second per second, downwards
  float startSize = 0.18f;
  float endSize = 0.04f;
  Color startColor{1, 0.8f, 0.25f, 1};
  Color endColor{1, 1, 1, 0};
  bool additive = true;  // glows (sparkles); false blends by alpha (emoji, smoke)
  std::string sprite;    // a texture under assets/textures; empty: a soft round spark

  // With children: the effects of the child objects too, as one effect.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count);

  bool IsPlaying() const { return _playing; }
  // Playing, or with particles still alive.
  bool IsAlive() const { return _playing || !_particles.empty(); }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  // Particles emitted since creation, and the number of cycles started.
  long EmittedCount() const { return _emitted; }
  int PlayCount() const { return _plays; }
  float CycleTime() const { return _time; }
  const std::vector<Particle>& Live() const { return _particles; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleSystem() override;

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  void StartCycle();
  // How many particles can be alive at once in steady play.
  size_t SteadyRoom() const;
  bool _playing = false;
  float _time = 0;
  float _emitCarry = 0;
  long _emitted = 0;
  int _plays = 0;
  std::vector<Particle> _particles;
  RenderList* _list = nullptr;
  int _listSlot = -1;
};

}  // namespace engine
