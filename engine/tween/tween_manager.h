#pragma once
// Runs every tween of the engine at step 6 of the frame, on game time.
//
// Storage: the running tweens sit in one contiguous array in creation order (a later tween of
// the same property wins, being applied last); callbacks sit in a slot-indexed store whose
// elements never move. A slot table with generations turns Tween handles into array positions.
// Once tweens run, a step allocates nothing: finished tweens are compacted in place and their
// slots reused.
//
// What a step sees: it covers the tweens that existed when it began. A tween created during the
// step (by a completion callback or a setter) waits in a pending list and takes its first step
// in the next frame. A tween killed during the step is marked and skipped from then on, in this
// same step too; nothing is removed until the step is over and no user code is running.
//
// Spins: additive world-axis turns of one transform that share axis, duration and a polynomial
// ease (and have no completion callback) join a group once they start, as the gems' overlapping
// one-second turns do. The sum of d_k * ease((T - s_k) / D) over a group's running turns is a
// polynomial in the step clock T whose coefficients are sums over the turns (d, d*s, d*s^2,
// d*s^3), so a group costs one evaluation a frame however many turns overlap; finished turns
// leave at the front (same duration: they end in start order). A turn joins only when its
// transform has no other running tween outside the group, so every tween outside a group is
// newer than the group's turns and applying groups first keeps the creation order. Handles keep
// working: a setter that changes what the turn is (ease, loops, target, a callback) moves it
// back to a plain record first.
//
// User code (float getters and setters, completion callbacks) runs through the engine's guard,
// and no reference into the record arrays is held across it: such a call may create, kill or
// complete tweens, growing either array.
#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/engine_core.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/tween.h"

namespace engine {

enum class TweenKind : uint8_t {
  Position,
  LocalPosition,
  PositionAxis,
  LocalPositionAxis,
  Rotation,
  LocalRotation,
  WorldAxisAdd,
  LocalScale,
  ShakeScale,
  AnchoredPosition,
  AnchoredAxis,
  FillAmount,
  Float,
};

// What a new tween is: its kind, its target and its end value (layout by kind in tween_manager.cpp).
// The target must be of the kind's class (a Transform for moves, rotations and scales, a
// RectTransform for anchored positions, an Image for fill amounts; any component or none for
// Float): Create refuses a mismatch with an error line and returns an empty Tween.
struct TweenRequest {
  TweenKind kind = TweenKind::Float;
  Component* target = nullptr;
  float duration = 0;
  Vec4 to{0};
  Vec4 extra{0};  // shake: strength and randomness; world-axis spin: axis and degrees
  uint8_t axis = 0;
  int vibrato = 10;
  bool fadeOut = true;
  std::function<float()> getter;        // Float
  std::function<void(float)> setter;    // Float
};

class TweenManager : public EngineSystem {
 public:
  explicit TweenManager(EngineCore& engine) : _engine(engine) {
    // Room for a level's gems, so that spins starting in play allocate nothing.
    _groups.reserve(256);
    _releaseLater.reserve(256);
  }
  static TweenManager& Of(EngineCore& engine);

  // Every new tween eases this way unless told otherwise (a project setting).
  Ease defaultEase = Ease::OutQuad;

  Tween Create(const TweenRequest& request);
  // Stops every tween of target without completion callbacks (complete: targets are first
  // moved to their end values). Returns how many were stopped.
  int Kill(const Component& target, bool complete = false);
  void KillAll();
  size_t ActiveCount() const;

  // Advances every tween by deltaTime seconds.
  void Step(float deltaTime);
  void AfterRoutines(Scene&, float deltaTime) override { Step(deltaTime); }
  void SceneUnloading(Scene&) override { KillAll(); }

  // Tween handle operations.
  bool IsActive(uint32_t slot, uint32_t generation) const;
  void SetDelay(uint32_t slot, uint32_t generation, float delay);
  void SetEase(uint32_t slot, uint32_t generation, Ease ease);
  void SetLoops(uint32_t slot, uint32_t generation, int loops, LoopType type);
  void SetOnComplete(uint32_t slot, uint32_t generation, std::function<void()> callback);
  void SetTarget(uint32_t slot, uint32_t generation, Component* target);
  void Kill(uint32_t slot, uint32_t generation, bool complete);

 private:
  // What a step reads for every tween, kept small so that many tweens stream through the cache.
  // An additive world turn keeps its axis and degrees in `to` and the eased progress it has
  // already applied in this loop in from.x, so that its step reads nothing else.
  struct Record {
    uint32_t slot;
    TweenKind kind;
    Ease ease;
    LoopType loopType = LoopType::Restart;
    uint8_t axis = 0;
    bool started = false;
    bool dead = false;
    bool hasTarget = false;
    bool handedOver = false;  // dead here because it went on in a group: its slot stays in use
    bool hasCallback = false;  // a completion callback is set (kept here: the step reads no slot data)
    Handle<Component> target;
    float delay = 0;
    float duration = 0;
    float elapsed = 0;  // in the delay, then in the current loop
    int loops = 1;
    int loop = 0;
    Vec4 from{0};
    Vec4 to{0};
  };

  // What only some kinds need, and the user's functions, by slot. Kept in blocks that never
  // move, so that a function being called never moves; a slot's functions are only cleared when
  // no user code runs.
  struct SlotData {
    std::function<void()> onComplete;
    std::function<float()> getter;
    std::function<void(float)> setter;
    Vec4 extra{0};           // shake: strength and randomness; float: the start without a getter
    uint32_t seed = 0;
    int vibrato = 10;
    bool fadeOut = true;
  };
  // Slot-indexed blocks of doubling size (64, 128, 256, ...): elements stay put as it grows, and
  // a table of tens of thousands of tweens is reached in a handful of allocations.
  class SlotDataStore {
   public:
    size_t size() const { return _size; }
    SlotData& emplace_back() {
      const auto [block, offset] = Locate(_size);
      if (block == _blocks.size()) _blocks.push_back(std::make_unique<SlotData[]>(kFirstBlock << block));
      ++_size;
      return _blocks[block][offset];
    }
    SlotData& operator[](size_t i) {
      const auto [block, offset] = Locate(i);
      return _blocks[block][offset];
    }

   private:
    static constexpr size_t kFirstBlock = 64;
    // Block b starts at kFirstBlock * (2^b - 1).
    static std::pair<size_t, size_t> Locate(size_t i) {
      const size_t block = static_cast<size_t>(std::bit_width(i / kFirstBlock + 1)) - 1;
      return {block, i - kFirstBlock * ((size_t{1} << block) - 1)};
    }
    std::vector<std::unique_ptr<SlotData[]>> _blocks;
    size_t _size = 0;
  };
  // Where a used slot's tween is: a record (in _records or _pending), a member of the group
  // `index`, or ended and waiting to be released (_releaseLater).
  enum class Where : uint8_t { List, Group, Gone };
  struct Slot {
    uint32_t generation = 1;
    uint32_t index = 0;
    // The tweens of one target, in creation order (by the target's object slot, see _byTarget).
    uint32_t prevOfTarget = kNoSlot;
    uint32_t nextOfTarget = kNoSlot;
    uint32_t targetSlot = kNoSlot;
    bool pending = false;
    bool used = false;
    Where where = Where::List;
  };
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  struct TargetChain {
    uint32_t first = kNoSlot;
    uint32_t last = kNoSlot;
    uint32_t loose = 0;        // live records of this target (not in a group)
    uint32_t group = kNoSlot;  // its group of turns, if any
  };
  struct GroupMember {
    double start;  // step clock at which the turn started, less the group's origin
    float degrees;
    uint32_t slot;
  };
  struct TurnGroup {
    Handle<Component> target;
    uint32_t targetSlot = kNoSlot;
    Vec3 axis{0};
    float duration = 0;
    Ease ease = Ease::Linear;
    bool live = false;
    double origin = 0;   // clock value the members' starts are measured from (precision)
    double coeffs[4]{};  // the members' sum as a cubic in (clock - origin), from their sums
    double applied = 0;  // the polynomial's value at `clock`: what the members turned so far
    double clock = 0;    // step clock of the last evaluation
    // By start, in place: a group allocates nothing. A turn that finds its group full stays a
    // plain record.
    struct Members {
      static constexpr uint32_t kMax = 24;
      GroupMember items[kMax];
      uint32_t n = 0;
      bool empty() const { return n == 0; }
      bool full() const { return n == kMax; }
      size_t size() const { return n; }
      GroupMember* begin() { return items; }
      GroupMember* end() { return items + n; }
      const GroupMember* begin() const { return items; }
      const GroupMember* end() const { return items + n; }
      const GroupMember& front() const { return items[0]; }
      GroupMember& operator[](size_t i) { return items[i]; }
      void insert(GroupMember* at, const GroupMember& m) {
        std::move_backward(at, end(), end() + 1);
        *at = m;
        ++n;
      }
      void erase(GroupMember* at) {
        std::move(at + 1, end(), at);
        --n;
      }
      void eraseFront(size_t k) {
        std::move(begin() + k, end(), begin());
        n -= static_cast<uint32_t>(k);
      }
      void clear() { n = 0; }
    } members;
  };
  enum class Outcome { Running, Finished, Gone };

  Record* Find(uint32_t slot, uint32_t generation);
  const Record* Find(uint32_t slot, uint32_t generation) const;
  // Advances a tween that calls no user code (transforms, rectangles, images); false when it
  // finished. The record stays put: no user code runs inside.
  bool Advance(Record& r, Component* target, float dt);
  // Advances a float tween, whose getter and setter are user code: the record is looked up
  // again after every call, and not touched after the setter.
  Outcome AdvanceUser(uint32_t slot, uint32_t generation, Component* target, float dt);
  void Begin(Record& r, Component* target);
  void Apply(Record& r, Component* target, float progress);
  Vec3 ShakeOffset(const Record& r, const SlotData& d, float t) const;
  void Finish(uint32_t slot, Component* target);
  void MarkDead(Record& r) {
    if (!r.dead) {
      ++_dead;
      const uint32_t t = _slots[r.slot].targetSlot;
      if (t != kNoSlot) --_byTarget[t].loose;
    }
    r.dead = true;
    _anyDead = true;
  }
  // Groups of turns.
  static bool PolynomialEase(Ease ease);
  // Evaluates the group at step clock c.
  double GroupValue(const TurnGroup& g, double c) const;
  void RecomputeSums(TurnGroup& g);
  // A started turn of one loop whose start lies at clock `start` goes on in its target's group;
  // false when it cannot (then nothing changed).
  bool JoinGroup(Record& r, Transform& target, double start);
  void StepGroups();
  // Takes a member out of its group; returns its progress so far (eased) and its start.
  GroupMember LeaveGroup(uint32_t slot, float& progress);
  // Moves a grouped turn back to a plain record, which goes on from where it was.
  void Ungroup(uint32_t slot);
  void EndGrouped(uint32_t slot);
  void FreeGroup(uint32_t index);
  bool Grouped(uint32_t slot, uint32_t generation) const {
    return slot < _slots.size() && _slots[slot].used && _slots[slot].generation == generation &&
           _slots[slot].where == Where::Group;
  }
  // Dead records are left in place until they are a quarter of all (or the lists are short), so
  // that a steady stream of short tweens, or one target's tweens stopped every frame, does not
  // move the whole list each time.
  bool WorthCompacting() const {
    const size_t all = _records.size() + _pending.size();
    return _dead * 4 >= all || all < 64;
  }
  void CompactWhenSafe();
  void Compact();
  void Release(uint32_t slot);
  void LinkTarget(uint32_t slot, const Component* target);
  void UnlinkTarget(uint32_t slot);
  template <class F>
  void CallUser(Component* target, std::string_view hook, F&& f);
  // Additive world turns made during a step are gathered per transform and applied together
  // (one rotation write per transform instead of one per tween); see FlushTurns.
  void QueueTurn(Transform& t, uint32_t slot, const Vec3& axis, float degrees);
  void FlushTurns();
  bool TurnPendingOnOrAbove(const Component* target) const;

  EngineCore& _engine;
  double _clock = 0;  // game time stepped so far, the groups' time base
  std::vector<TurnGroup> _groups;
  std::vector<uint32_t> _freeGroups;
  std::vector<uint32_t> _releaseLater;  // ended grouped turns, released at the next compaction
  size_t _groupedCount = 0;
  std::vector<Record> _records;
  std::vector<Record> _pending;
  std::vector<Slot> _slots;
  std::vector<uint32_t> _freeSlots;
  SlotDataStore _data;
  // Target object slot -> its tweens, so that stopping the tweens of one target (done every
  // frame by some components) does not look at every tween.
  std::vector<TargetChain> _byTarget;
  bool _stepping = false;
  bool _anyDead = false;
  size_t _dead = 0;  // records marked dead since the last compaction
  int _inUserCode = 0;
  // The turns gathered in this step, one entry per transform, in the order of each transform's
  // first turn, and the index (+1) of each transform's entry by its object slot. Pointers stay
  // valid because they never outlive the stretch of the step between two calls of user code
  // (every call of user code flushes them first).
  struct Turn {
    Transform* target;
    uint32_t slot;
    Vec3 axis;
    float degrees;
    Quat before;  // turns about other axes gathered earlier, to be applied first
    bool hasBefore;
  };
  std::vector<Turn> _turns;
  std::vector<uint32_t> _turnOfSlot;
  bool _gatherTurns = false;
};

}  // namespace engine
