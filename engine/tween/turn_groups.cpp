// The turn groups of the tween manager: overlapping additive world turns of one transform that
// share axis, duration and a polynomial ease, stepped as one polynomial in the step clock (see
// tween_manager.h for why and when a turn joins).
#include <algorithm>

#include "engine/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_manager.h"

namespace engine {

bool TweenManager::PolynomialEase(Ease ease) {
  switch (ease) {
    case Ease::Linear:
    case Ease::InQuad:
    case Ease::OutQuad:
    case Ease::InCubic:
    case Ease::OutCubic: return true;
    default: return false;
  }
}

double TweenManager::GroupValue(const TurnGroup& g, double c) const {
  if (g.members.empty()) return 0;
  const double x = c - g.origin;
  return g.coeffs[0] + x * (g.coeffs[1] + x * (g.coeffs[2] + x * g.coeffs[3]));
}

void TweenManager::RecomputeSums(TurnGroup& g) {
  // Measured from the oldest member, so the sums stay small however long the clock has run.
  g.origin = g.members.empty() ? 0 : g.members.front().start;
  double S[4] = {0, 0, 0, 0};  // sum of d * s^i
  for (const GroupMember& m : g.members) {
    const double s = m.start - g.origin, d = m.degrees;
    S[0] += d;
    S[1] += d * s;
    S[2] += d * s * s;
    S[3] += d * s * s * s;
  }
  // ease(u) = k1 u + k2 u^2 + k3 u^3 with u = (x - s) / D; summed over the members and
  // expanded in powers of x.
  double k1 = 0, k2 = 0, k3 = 0;
  switch (g.ease) {
    case Ease::Linear: k1 = 1; break;
    case Ease::InQuad: k2 = 1; break;
    case Ease::OutQuad: k1 = 2, k2 = -1; break;
    case Ease::InCubic: k3 = 1; break;
    case Ease::OutCubic: k1 = 3, k2 = -3, k3 = 1; break;
    default: break;
  }
  const double inv = 1.0 / static_cast<double>(g.duration);
  k1 *= inv;
  k2 *= inv * inv;
  k3 *= inv * inv * inv;
  g.coeffs[0] = -k1 * S[1] + k2 * S[2] - k3 * S[3];
  g.coeffs[1] = k1 * S[0] - 2 * k2 * S[1] + 3 * k3 * S[2];
  g.coeffs[2] = k2 * S[0] - 3 * k3 * S[1];
  g.coeffs[3] = k3 * S[0];
}

bool TweenManager::JoinGroup(Record& r, Transform& target, double start) {
  const uint32_t t = target.Slot();
  // Only the turn itself outside a group: every other tween of the target is older and grouped.
  if (r.hasCallback || t >= _byTarget.size() || _byTarget[t].loose != 1) return false;
  uint32_t index = _byTarget[t].group;
  const Vec3 axis(r.to);
  if (index != kNoSlot) {
    const TurnGroup& g = _groups[index];
    if (g.target.Get() != &target || g.axis != axis || g.duration != r.duration || g.ease != r.ease ||
        g.members.full())
      return false;
  } else {
    if (!_freeGroups.empty()) {
      index = _freeGroups.back();
      _freeGroups.pop_back();
    } else {
      index = static_cast<uint32_t>(_groups.size());
      _groups.emplace_back();
      _freeGroups.reserve(_groups.capacity());  // every group can come back without growing the list
    }
    TurnGroup& g = _groups[index];
    g.target = r.target;
    g.targetSlot = t;
    g.axis = axis;
    g.duration = r.duration;
    g.ease = r.ease;
    g.live = true;
    g.applied = 0;
    g.clock = _clock;
    _byTarget[t].group = index;
  }
  TurnGroup& g = _groups[index];
  auto at = g.members.end();
  while (at != g.members.begin() && (at - 1)->start > start) --at;
  g.members.insert(at, GroupMember{start, r.to.w, r.slot});
  ++_groupedCount;
  RecomputeSums(g);
  const double value = GroupValue(g, _clock);
  const auto degrees = static_cast<float>(value - g.applied);
  g.applied = value;
  g.clock = _clock;
  if (degrees != 0) QueueTurn(target, t, axis, degrees);
  _slots[r.slot].where = Where::Group;
  _slots[r.slot].index = index;
  return true;
}

void TweenManager::StepGroups() {
  const double c = _clock;
  for (uint32_t i = 0; i < _groups.size(); ++i) {
    TurnGroup& g = _groups[i];
    if (!g.live) continue;
    auto* target = static_cast<Transform*>(g.target.Get());
    if (!target) {  // the target was destroyed: its turns end silently
      for (const GroupMember& m : g.members) EndGrouped(m.slot);
      _groupedCount -= g.members.size();
      FreeGroup(i);
      continue;
    }
    // Finished turns leave at the front, having turned their whole amount.
    double finished = 0;
    size_t n = 0;
    while (n < g.members.size() && c - g.members[n].start >= g.duration) {
      finished += g.members[n].degrees;
      EndGrouped(g.members[n].slot);
      ++n;
    }
    if (n > 0) {
      g.members.eraseFront(n);
      _groupedCount -= n;
      RecomputeSums(g);
    }
    const double value = GroupValue(g, c);
    const auto degrees = static_cast<float>(value + finished - g.applied);
    g.applied = value;
    g.clock = c;
    // Written at once: this is the transform's first change in the step (a group is stepped
    // before every other tween, and a transform has one group).
    if (degrees != 0) target->RotateInWorld(AngleAxis(degrees, g.axis));
    if (g.members.empty()) FreeGroup(i);
  }
}

TweenManager::GroupMember TweenManager::LeaveGroup(uint32_t slot, float& progress) {
  const uint32_t index = _slots[slot].index;
  TurnGroup& g = _groups[index];
  auto it = std::find_if(g.members.begin(), g.members.end(), [slot](const GroupMember& m) { return m.slot == slot; });
  const GroupMember m = *it;
  g.members.erase(it);
  --_groupedCount;
  const float u = std::clamp(static_cast<float>((g.clock - m.start) / g.duration), 0.0f, 1.0f);
  progress = EaseValueInline(g.ease, u);
  // What the others turned stays as it was; the leaver takes its share along.
  RecomputeSums(g);
  g.applied = GroupValue(g, g.clock);
  if (g.members.empty()) FreeGroup(index);
  return m;
}

void TweenManager::Ungroup(uint32_t slot) {
  const TurnGroup& g = _groups[_slots[slot].index];
  Record r{};
  r.slot = slot;
  r.kind = TweenKind::WorldAxisAdd;
  r.ease = g.ease;
  r.started = true;
  r.hasTarget = true;
  r.target = g.target;
  r.duration = g.duration;
  const double clock = g.clock;
  const Vec3 axis = g.axis;
  float progress = 0;
  const GroupMember m = LeaveGroup(slot, progress);
  r.elapsed = static_cast<float>(clock - m.start);
  r.from.x = progress;
  r.to = Vec4(axis, m.degrees);
  Slot& s = _slots[slot];
  s.where = Where::List;
  s.pending = _stepping;
  auto& list = _stepping ? _pending : _records;
  s.index = static_cast<uint32_t>(list.size());
  list.push_back(r);
  if (s.targetSlot != kNoSlot) ++_byTarget[s.targetSlot].loose;
}

void TweenManager::EndGrouped(uint32_t slot) {
  // Released with the dead records, when no user code runs (a walk of the target's chain may
  // be under way).
  _slots[slot].where = Where::Gone;
  _releaseLater.push_back(slot);
  ++_dead;
  _anyDead = true;
}

void TweenManager::FreeGroup(uint32_t index) {
  TurnGroup& g = _groups[index];
  g.live = false;
  g.members.clear();
  if (g.targetSlot < _byTarget.size() && _byTarget[g.targetSlot].group == index) _byTarget[g.targetSlot].group = kNoSlot;
  g.target = {};
  g.targetSlot = kNoSlot;
  _freeGroups.push_back(index);
}

// slot: the transform's object slot, read from the tween's own handle so that gathering does not
// touch the transform itself.
void TweenManager::QueueTurn(Transform& t, uint32_t slot, const Vec3& axis, float degrees) {
  // Sized for the whole object table at once: a gem that starts turning later in the level finds
  // its entry without growing the list.
  if (slot >= _turnOfSlot.size()) _turnOfSlot.resize(std::max<size_t>(slot + 1, detail::g_slotCount), 0);
  uint32_t& at = _turnOfSlot[slot];
  if (at == 0) {
    Turn& turn = _turns.emplace_back();  // filled in place: no copy of a whole record
    turn.target = &t;
    turn.slot = slot;
    turn.axis = axis;
    turn.degrees = degrees;
    turn.before = kIdentityRotation;
    turn.hasBefore = false;
    at = static_cast<uint32_t>(_turns.size());
    return;
  }
  Turn& turn = _turns[at - 1];
  if (turn.axis == axis) {
    turn.degrees += degrees;
  } else {
    turn.before = AngleAxis(turn.degrees, turn.axis) * turn.before;
    turn.hasBefore = true;
    turn.axis = axis;
    turn.degrees = degrees;
  }
}

void TweenManager::FlushTurns() {
  for (const Turn& turn : _turns) {
    _turnOfSlot[turn.slot] = 0;
    const Quat q = AngleAxis(turn.degrees, turn.axis);
    turn.target->RotateInWorld(turn.hasBefore ? q * turn.before : q);
  }
  _turns.clear();
}

bool TweenManager::TurnPendingOnOrAbove(const Component* target) const {
  if (_turns.empty() || !target) return false;
  // Turns of this transform or of a parent move or turn it in the world; others cannot touch it.
  for (const Transform* t = &target->GetTransform(); t; t = t->Parent())
    if (t->Slot() < _turnOfSlot.size() && _turnOfSlot[t->Slot()] != 0) return true;
  return false;
}

}  // namespace engine
