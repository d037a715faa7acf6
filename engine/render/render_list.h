#pragma once
// The lists of what is drawn, kept as components come and go, so that the renderer never walks
// the scene: a renderer, particle effect or 3D text joins when it is enabled on an active object
// (its enable hook) and leaves at its disable hook or destruction. Entries are the engine's own
// bookkeeping; the frontend reads them within a frame and keeps none.
#include <vector>

#include "engine/engine_core.h"

namespace engine {

class Renderer;
class ParticleSystem;
class TextMesh;

class RenderList : public EngineSystem {
 public:
  static RenderList* Of(const EngineCore& engine) { return engine.GetSystem<RenderList>(); }

  // In the order they joined (a leaver's place is taken by the last entry).
  const std::vector<Renderer*>& Renderers() const { return _renderers.items; }
  const std::vector<ParticleSystem*>& Particles() const { return _particles.items; }
  const std::vector<TextMesh*>& Texts() const { return _texts.items; }

  // Each component keeps its slot (-1 when not listed), so leaving is constant time.
  void Add(Renderer& r, int& slot) { _renderers.Add(&r, slot); }
  void Remove(Renderer& r, int& slot) { _renderers.Remove(&r, slot); }
  void Add(ParticleSystem& p, int& slot) { _particles.Add(&p, slot); }
  void Remove(ParticleSystem& p, int& slot) { _particles.Remove(&p, slot); }
  void Add(TextMesh& t, int& slot) { _texts.Add(&t, slot); }
  void Remove(TextMesh& t, int& slot) { _texts.Remove(&t, slot); }

 private:
  template <class T>
  struct Slots {
    std::vector<T*> items;
    std::vector<int*> slots;  // each entry's slot field, to fix it when an entry moves
    void Add(T* item, int& slot) {
      if (slot >= 0) return;
      slot = int(items.size());
      items.push_back(item);
      slots.push_back(&slot);
    }
    void Remove(T* item, int& slot) {
      if (slot < 0 || size_t(slot) >= items.size() || items[size_t(slot)] != item) {
        slot = -1;
        return;
      }
      const size_t at = size_t(slot);
      items[at] = items.back();
      slots[at] = slots.back();
      *slots[at] = int(at);
      items.pop_back();
      slots.pop_back();
      slot = -1;
    }
  };
  Slots<Renderer> _renderers;
  Slots<ParticleSystem> _particles;
  Slots<TextMesh> _texts;
};

}  // namespace engine
