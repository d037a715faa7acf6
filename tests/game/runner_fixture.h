#pragma once
// A runner level: a full-screen joystick on a canvas and the path follower carrying the
// character (tag "Player") with its model and sparkle. The joystick's background is the whole
// 1080 x 1920 screen, so a pointer at pixel (540 + 540 h, 960) reads horizontal h.
#include <string>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/transform.h"
#include "game/character_movement.h"
#include "game/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace game_test {

inline std::string JoystickCanvas() {
  return R"({"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"}],"children":[
    {"name":"Joystick","transform":{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
     "components":[{"type":"Image","settings":{"color":[0,0,0,0]}},{"type":"VariableJoystick"}]}]})";
}

// The character, its animator and its children; `movement` holds extra CharacterMovement settings.
inline std::string Runner(const std::string& movement = "", const std::string& followerComponents = "[]") {
  return fmt::format(R"({{"name":"Follower","components":{},"children":[
    {{"name":"Character","tag":"Player","components":[
      {{"type":"SphereCollider","settings":{{"radius":0.5,"isTrigger":false}}}},
      {{"type":"Rigidbody","settings":{{"isKinematic":true}}}},
      {{"type":"Animator","settings":{{"parameters":[{{"name":"IsRunning","type":"bool"}},
         {{"name":"IsEnded","type":"trigger"}},{{"name":"IsCollected","type":"trigger"}}]}}}},
      {{"type":"CharacterMovement","settings":{{"speedMoving":10,"_animator":"/Follower/Character"{}}}}}],
     "children":[{{"name":"Model"}},{{"name":"Sparkle","components":[{{"type":"ParticleSystem"}}]}}]}}]}})",
                     followerComponents, movement);
}

class RunnerTest : public GameTest {
 protected:
  // Puts the stick at horizontal h (a press where it is not held yet).
  void Stick(float h) {
    const Vec2 p(540.0f + 540.0f * h, 960.0f);
    if (!_held) {
      engine->GetInput().QueueButton(0, true, p);
      _held = true;
    }
    engine->GetInput().QueuePointerMove(p);
  }
  void ReleaseStick() {
    engine->GetInput().QueueButton(0, false, engine->GetInput().PointerPosition());
    _held = false;
  }

  engine::Transform& Character() { return Object("/Follower/Character").GetTransform(); }
  engine::Transform& Model() { return Object("/Follower/Character/Model").GetTransform(); }
  // The model's turn about the vertical, in (-180, 180].
  float ModelYaw() {
    float y = Model().LocalEulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
  }
  engine::Animator& Animator() { return Get<engine::Animator>("/Follower/Character"); }

  bool _held = false;
};

}  // namespace game_test
