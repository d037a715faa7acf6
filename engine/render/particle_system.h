#pragma once
// A particle effect as data: it counts what it emits and keeps each particle's remaining life,
// so tests and the renderer see bursts happen. Play starts a cycle of `duration` seconds that
// opens with a burst of burstCount particles and emits emissionRate per second; a looping
// effect starts the next cycle at once. Play on an effect that is already playing changes
// nothing (the running cycle goes on); Stop ends emission and lets the particles die out.
#include <vector>

#include "engine/component.h"

namespace engine {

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

  void OnEnable() override;
  void Update() override;

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  void StartCycle();
  bool _playing = false;
  float _time = 0;
  float _emitCarry = 0;
  long _emitted = 0;
  int _plays = 0;
  std::vector<float> _particles;  // remaining lifetimes
};

}  // namespace engine
