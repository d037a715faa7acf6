#pragma once
// The tweens the game starts, each returning a Tween handle for the fluent options. Every tween
// eases with the manager's default ease (out-quad) unless told otherwise, runs on game time and
// takes its start value when its delay ends.
#include <functional>

#include "engine/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;
class Image;
class EngineCore;

namespace Tweens {

enum Axis : uint8_t { X = 0, Y = 1, Z = 2 };

// World and local position, and one axis of either.
Tween Move(Transform& t, const Vec3& to, float duration);
Tween MoveAxis(Transform& t, Axis axis, float to, float duration);
inline Tween MoveX(Transform& t, float to, float d) { return MoveAxis(t, X, to, d); }
inline Tween MoveY(Transform& t, float to, float d) { return MoveAxis(t, Y, to, d); }
inline Tween MoveZ(Transform& t, float to, float d) { return MoveAxis(t, Z, to, d); }
Tween LocalMove(Transform& t, const Vec3& to, float duration);
Tween LocalMoveAxis(Transform& t, Axis axis, float to, float duration);
inline Tween LocalMoveX(Transform& t, float to, float d) { return LocalMoveAxis(t, X, to, d); }
inline Tween LocalMoveY(Transform& t, float to, float d) { return LocalMoveAxis(t, Y, to, d); }
inline Tween LocalMoveZ(Transform& t, float to, float d) { return LocalMoveAxis(t, Z, to, d); }

// World and local rotation to Euler angles (degrees), by the shortest way.
Tween Rotate(Transform& t, const Vec3& euler, float duration);
Tween LocalRotate(Transform& t, const Vec3& euler, float duration);
// Adds degrees of rotation about a world axis, on top of whatever else turns the transform;
// several such tweens add up, and a 360 turns all the way round.
Tween RotateAroundWorldAxis(Transform& t, const Vec3& axis, float degrees, float duration);

// Local scale.
Tween Scale(Transform& t, const Vec3& to, float duration);
inline Tween Scale(Transform& t, float to, float d) { return Scale(t, Vec3(to), d); }
// Shakes the local scale around its value at the start, ending exactly there. vibrato: points
// per second; randomness: degrees (0 to 180) by which each point may turn away from the
// opposite of the previous one; fadeOut: the points shrink towards the end. The points come
// from the engine's seeded random generator.
Tween ShakeScale(Transform& t, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
inline Tween ShakeScale(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90,
                        bool fadeOut = true) {
  return ShakeScale(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

// UI: anchored position, one axis of it, and an image's fill amount.
Tween AnchorPos(RectTransform& rect, const Vec2& to, float duration);
Tween AnchorPosX(RectTransform& rect, float to, float duration);
Tween AnchorPosY(RectTransform& rect, float to, float duration);
Tween FillAmount(Image& image, float to, float duration);

// Any float: getter gives the start value when the delay ends, setter receives every value.
// Tie it to a component with SetTarget so it ends with that component.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
         EngineCore* engine = nullptr);

// Stops every tween of a component (a transform, a rectangle, an image, or the target of a
// float tween) without running completion callbacks. Returns how many were stopped.
int Kill(Component& target, bool complete = false);

}  // namespace Tweens
}  // namespace engine
