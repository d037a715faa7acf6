#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// 1/16 s frames: every time below is an exact binary fraction, so frame counts are exact.
constexpr float kDt = 0.0625f;

class TweenTest : public EngineTest {
 protected:
  TweenTest() {
    engine->NewEmptyScene();
    obj = Scene().CreateObject("Box");
  }
  Transform& T() { return obj->GetTransform(); }
  void Step(int frames = 1) { Frames(frames, kDt); }
  TweenManager& Manager() { return TweenManager::Of(*engine); }

  SceneObject* obj = nullptr;
  Recorder rec;
};

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEndsAndTheTweenEndsOnItsLastFrame) {
  int completed = 0;
  Tweens::LocalMoveX(T(), 10, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Step();
  T().SetLocalPosition(Vec3(2, 0, 0));  // moved during the delay: this is where the tween starts
  Step(7);                              // t = 0.5: delay over, progress 0
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 2);
  Step();
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 2 + 8 * kDt);
  Step(14);  // t = 1.4375
  EXPECT_EQ(completed, 0);
  Step();  // t = 1.5
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 10);
  EXPECT_EQ(completed, 1);
  Step(4);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  Tweens::LocalMoveX(T(), 1, 1);
  Step(8);
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 0.75f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // x after each frame, 0.25 s per loop, two loops
  };
  // At the instant one loop ends the next one begins: a restart shows its start value there.
  const Case cases[] = {
      {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
  };
  for (const Case& c : cases) {
    T().SetLocalPosition(Vec3(0));
    int completed = 0;
    Tweens::LocalMoveX(T(), 1, 0.25f).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] { ++completed; });
    for (size_t i = 0; i < c.expected.size(); ++i) {
      Step();
      EXPECT_FLOAT_EQ(T().LocalPosition().x, c.expected[i]) << "loop type " << int(c.type) << " frame " << i;
      EXPECT_EQ(completed, i + 1 == c.expected.size() ? 1 : 0);
    }
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  bool completed = false;
  Tween t = Tweens::MoveY(T(), 0.25f, 0.5f).SetEase(Ease::InSine).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  Step(200);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsActive());
  EXPECT_GE(T().Position().y, 0);
  EXPECT_LE(T().Position().y, 0.25f);
}

TEST_F(TweenTest, CompletionCallbacksRunInCreationOrderAndATweenTheyStartStepsFromTheNextFrame) {
  SceneObject* other = Scene().CreateObject("Other");
  Tweens::LocalMoveX(T(), 1, 0.25f).OnComplete([&] {
    rec.Add("A");
    // Started inside the step: it exists at once but first moves in the next frame.
    Tween b = Tweens::LocalMoveX(T(), 2, 0.25f).SetEase(Ease::Linear).OnComplete([&] { rec.Add("B"); });
    EXPECT_TRUE(b.IsActive());
  });
  Tweens::LocalMoveX(other->GetTransform(), 1, 0.25f).OnComplete([&] { rec.Add("C"); });
  Step(4);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A", "C"}));
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 1);
  Step();
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 1.25f);
  Step(3);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"B"}));
}

TEST_F(TweenTest, ACompletionCallbackMayKillTweensLaterInTheSameStep) {
  SceneObject* b = Scene().CreateObject("B");
  SceneObject* c = Scene().CreateObject("C");
  Tween finishingTogether;
  Tweens::LocalMoveX(T(), 1, 0.25f).OnComplete([&] {
    rec.Add("A");
    finishingTogether.Kill();
    Tweens::Kill(c->GetTransform());
  });
  finishingTogether = Tweens::LocalMoveX(b->GetTransform(), 1, 0.25f).OnComplete([&] { rec.Add("B"); });
  Tweens::LocalMoveX(c->GetTransform(), 1, 1).SetEase(Ease::Linear);
  Step(3);
  const float cBefore = c->GetTransform().LocalPosition().x;
  Step();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A"}));
  // Killed before its turn in the step: it did not move again.
  EXPECT_FLOAT_EQ(c->GetTransform().LocalPosition().x, cBefore);
  EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillNeverRunsCompletionCallbacks) {
  int completed = 0;
  Tweens::LocalMoveX(T(), 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Tweens::Scale(T(), 3, 1).SetDelay(2).OnComplete([&] { ++completed; });
  Step(4);
  EXPECT_EQ(Tweens::Kill(T()), 2);
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 0.25f);
  Step(40);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 0.25f);

  // With complete, the target is left where the tweens would have ended; still no callback.
  Tweens::LocalMoveX(T(), 5, 1).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completed; });
  Tweens::Scale(T(), 3, 1).SetDelay(2).OnComplete([&] { ++completed; });
  Step();
  EXPECT_EQ(Tweens::Kill(T(), true), 2);
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 5);
  EXPECT_EQ(T().LocalScale(), Vec3(3));
  Step(40);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
  int completed = 0, setterCalls = 0;
  Tweens::LocalMove(T(), Vec3(1), 1).OnComplete([&] { ++completed; });
  Tweens::To([] { return 0.0f; }, [&](float) { ++setterCalls; }, 1, 1).SetTarget(&T()).OnComplete([&] { ++completed; });
  Step(2);
  engine->Destroy(obj);
  Step();  // destroyed at the end of this frame
  const int callsBefore = setterCalls;
  Step(40);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(setterCalls, callsBefore);
  EXPECT_EQ(Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, RotationsTakeTheShortestWay) {
  T().SetLocalEulerAngles(Vec3(0, 350, 0));
  Tweens::LocalRotate(T(), Vec3(0, 10, 0), 1).SetEase(Ease::Linear);
  Step(8);
  // Half way through 20 degrees, not through 340.
  const float y = T().LocalEulerAngles().y;
  EXPECT_NEAR(std::fmod(y + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
  Step(8);
  EXPECT_NEAR(T().LocalEulerAngles().y, 10.0f, 0.01f);

  // World rotation under a turned parent.
  SceneObject* parent = Scene().CreateObject("Parent");
  parent->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
  SceneObject* door = Scene().CreateObject("Door", parent);
  Tweens::Rotate(door->GetTransform(), Vec3(0, -90, 0), 1);
  Step(16);
  const Quat want = EulerToQuat(Vec3(0, -90, 0));
  EXPECT_NEAR(std::fabs(glm::dot(door->GetTransform().Rotation(), want)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, WorldAxisRotationsAddUp) {
  Tweens::RotateAroundWorldAxis(T(), Vec3(0, 1, 0), 360, 1).SetEase(Ease::Linear);
  Step(8);
  EXPECT_NEAR(glm::dot(T().Rotation(), EulerToQuat(Vec3(0, 180, 0))) * glm::dot(T().Rotation(), EulerToQuat(Vec3(0, 180, 0))),
              1.0f, 1e-5f);
  Step(8);
  EXPECT_NEAR(std::fabs(glm::dot(T().Rotation(), kIdentityRotation)), 1.0f, 1e-5f);

  // Overlapping steps of 15 degrees add (the gems' steady spin).
  for (int i = 0; i < 4; ++i) Tweens::RotateAroundWorldAxis(T(), Vec3(0, 1, 0), 15, 0.5f);
  Step(8);
  EXPECT_NEAR(T().EulerAngles().y, 60.0f, 0.01f);
}

// A step gathers the additive turns of each transform and writes them once; what anyone can see
// is the same as turning tween by tween: other axes keep their order, an absolute rotation
// created later still wins, and completion callbacks see every turn made before them.
TEST_F(TweenTest, GatheredTurnsLookLikeTurnsMadeOneByOne) {
  Transform& other = Scene().CreateObject("Other")->GetTransform();
  auto turnAll = [&](Transform& t) {
    Tweens::RotateAroundWorldAxis(t, Vec3(0, 1, 0), 30, 0.25f).SetEase(Ease::Linear);
    Tweens::RotateAroundWorldAxis(t, Vec3(1, 0, 0), 20, 0.25f).SetEase(Ease::Linear);
    Tweens::RotateAroundWorldAxis(t, Vec3(0, 1, 0), -10, 0.25f).SetEase(Ease::Linear);
  };
  turnAll(T());
  Quat seenByCallback{};
  Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0.25f).OnComplete([&] { seenByCallback = T().Rotation(); });
  turnAll(other);
  Step(4);
  // By hand: each step turns by a quarter of each of the three, in creation order.
  Quat want = kIdentityRotation;
  for (int i = 0; i < 4; ++i)
    want = AngleAxis(-2.5f, Vec3(0, 1, 0)) * AngleAxis(5, Vec3(1, 0, 0)) * AngleAxis(7.5f, Vec3(0, 1, 0)) * want;
  EXPECT_NEAR(std::fabs(glm::dot(T().Rotation(), want)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(other.Rotation(), want)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(seenByCallback, want)), 1.0f, 1e-5f);

  // An absolute rotation created after a turn overrides it in the same step.
  Tweens::RotateAroundWorldAxis(T(), Vec3(0, 1, 0), 90, 0.25f).SetEase(Ease::Linear);
  Tweens::Rotate(T(), Vec3(0, 0, 0), 0);
  Step(1);
  EXPECT_NEAR(std::fabs(glm::dot(T().Rotation(), kIdentityRotation)), 1.0f, 1e-5f);

  // A world move of a child, made after its parent's turn in the same step, starts from and
  // lands in the turned world.
  SceneObject* hub = Scene().CreateObject("Hub");
  SceneObject* arm = Scene().CreateObject("Arm", hub);
  arm->GetTransform().SetLocalPosition(Vec3(1, 0, 0));
  Tweens::RotateAroundWorldAxis(hub->GetTransform(), Vec3(0, 1, 0), 90, 0.25f).SetEase(Ease::Linear);
  Tweens::Move(arm->GetTransform(), Vec3(0, 0, 5), 0.25f).SetEase(Ease::Linear);
  Step(1);
  const Vec3 from = AngleAxis(22.5f, Vec3(0, 1, 0)) * Vec3(1, 0, 0);
  testing_support::ExpectNear(arm->GetTransform().Position(), from + (Vec3(0, 0, 5) - from) * 0.25f, 1e-5f);
  Step(3);
  testing_support::ExpectNear(arm->GetTransform().Position(), Vec3(0, 0, 5), 1e-5f);
}

// Overlapping turns of one transform about one axis (the gems' spin) are stepped together; what
// they do must match turns stepped one by one, which a completion callback keeps them as: the
// same turns, kills with and without completing, and a turn whose ease changes half-way.
TEST_F(TweenTest, SpinsSteppedTogetherTurnLikeTurnsSteppedOneByOne) {
  SceneObject* tilt = Scene().CreateObject("Tilt");
  tilt->GetTransform().SetRotation(EulerToQuat(Vec3(20, 0, 10)));
  Transform& together = Scene().CreateObject("Together", tilt)->GetTransform();
  Transform& alone = Scene().CreateObject("Alone", tilt)->GetTransform();
  int completed = 0;
  std::vector<std::pair<Tween, Tween>> turns;  // (together, alone), by start
  const float dt = 1.0f / 64;  // exact, so that both count the same frames to a turn's end
  for (int frame = 0; frame < 150; ++frame) {
    if (frame % 6 == 0 && frame < 120) {
      Tween a = Tweens::RotateAroundWorldAxis(together, Vec3(0, 1, 0), 15, 1);
      Tween b = Tweens::RotateAroundWorldAxis(alone, Vec3(0, 1, 0), 15, 1).OnComplete([&] { ++completed; });
      turns.emplace_back(a, b);
    }
    if (frame == 40) turns[2].first.Kill(), turns[2].second.Kill();
    if (frame == 50) turns[3].first.Kill(true), turns[3].second.Kill(true);
    if (frame == 60) turns[4].first.SetEase(Ease::Linear), turns[4].second.SetEase(Ease::Linear);
    Frames(1, dt);
    SCOPED_TRACE(frame);
    ASSERT_NEAR(std::fabs(glm::dot(together.Rotation(), alone.Rotation())), 1.0f, 2e-6f);
    for (const auto& [a, b] : turns) ASSERT_EQ(a.IsActive(), b.IsActive());
  }
  EXPECT_FALSE(turns[2].first.IsActive());
  EXPECT_EQ(completed, 13);  // twenty turns: fifteen ended, two of them killed; five still run
  EXPECT_EQ(Tweens::Kill(together), 5);
  EXPECT_EQ(Tweens::Kill(alone), 5);
  EXPECT_EQ(Manager().ActiveCount(), 0u);
}

// Stopping the tweens of one target leaves every other target's alone, also after the target's
// object slot was taken by a new object.
TEST_F(TweenTest, KillStopsOnlyTheTweensOfItsTarget) {
  SceneObject* other = Scene().CreateObject("Other");
  Tweens::LocalMoveX(T(), 1, 1);
  Tweens::LocalMoveX(other->GetTransform(), 1, 1);
  Tweens::Scale(T(), 2, 1);
  EXPECT_EQ(Tweens::Kill(T()), 2);
  EXPECT_EQ(Tweens::Kill(T()), 0);
  EXPECT_EQ(Manager().ActiveCount(), 1u);
  engine->Destroy(other);
  Step(1);  // other's tween ends silently; its object slot is free for the next object
  SceneObject* next = Scene().CreateObject("Next");
  Tweens::LocalMoveX(next->GetTransform(), 1, 1);
  Tweens::LocalMoveX(T(), 1, 1);
  Step(2);
  EXPECT_EQ(Tweens::Kill(next->GetTransform()), 1);
  EXPECT_EQ(Manager().ActiveCount(), 1u);
  EXPECT_EQ(Tweens::Kill(T()), 1);
}

TEST_F(TweenTest, ShakeReturnsToTheOriginalScaleStaysWithinItsStrengthAndRepeatsForTheSameSeed) {
  auto run = [&](Transform& t) {
    std::vector<Vec3> seen;
    bool completed = false;
    Tweens::ShakeScale(t, 0.5f, Vec3(0.5f, 0.35f, 0), 6, 65, true).OnComplete([&] { completed = true; });
    for (int i = 0; i < 8; ++i) {
      Step();
      seen.push_back(t.LocalScale());
    }
    EXPECT_TRUE(completed);
    return seen;
  };
  const std::vector<Vec3> first = run(T());
  bool moved = false;
  for (const Vec3& s : first) {
    moved |= s != Vec3(1);
    EXPECT_LE(std::fabs(s.x - 1), 0.5f + 1e-5f);
    EXPECT_LE(std::fabs(s.y - 1), 0.35f + 1e-5f);
    EXPECT_FLOAT_EQ(s.z, 1);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(first.back(), Vec3(1));

  // A fresh engine with the same seed shakes exactly the same way.
  engine.reset();
  engine = std::make_unique<Engine>(Config());
  engine->NewEmptyScene();
  obj = Scene().CreateObject("Box");
  EXPECT_EQ(run(T()), first);
}

TEST_F(TweenTest, UiTweensMoveAnchoredPositionsAndFillAmountsWhichStayClamped) {
  SceneObject* ui = Scene().CreateObject("Bar", nullptr, &Registry::Of<RectTransform>());
  auto& rect = static_cast<RectTransform&>(ui->GetTransform());
  auto* image = ui->AddComponent<Image>();
  image->SetFillAmount(0.8f);
  bool full = false;
  Tweens::FillAmount(*image, 1.1f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { full = image->FillAmount() >= 1.0f; });
  Tweens::AnchorPosX(rect, -1500, 0.5f).SetEase(Ease::Linear);
  Tweens::AnchorPos(rect, Vec2(87, 75), 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Step(2);
  EXPECT_NEAR(image->FillAmount(), 0.875f, 1e-6f);
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -375);
  Step(6);
  EXPECT_TRUE(full);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -1500);
  Step(8);
  EXPECT_EQ(rect.AnchoredPosition(), Vec2(87, 75));
}

TEST_F(TweenTest, SceneUnloadEndsEveryTweenWithoutCallbacks) {
  int completed = 0;
  Tweens::LocalMoveX(T(), 1, 1).OnComplete([&] { ++completed; });
  Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1, engine.get()).OnComplete([&] { ++completed; });
  Step();
  engine->NewEmptyScene();
  EXPECT_EQ(Manager().ActiveCount(), 0u);
  Step(40);
  EXPECT_EQ(completed, 0);
}

TEST(EaseTest, CurvesAtKnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float value;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.25f, 0.4726563f}, {Ease::InCubic, 0.5f, 0.125f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5f) << "ease " << int(c.ease);
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-6f) << "ease " << e;
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-6f) << "ease " << e;
  }
}

// User code that starts, kills or completes tweens from inside the manager: many new tweens at
// once, so that whichever record array the running tween sits in has to grow under it. (A
// reference kept across such a call reads freed memory; the sanitizer build shows it.)
TEST_F(TweenTest, CallbacksThatStartOrCompleteTweensNeverReadMovedRecords) {
  auto spawn = [this](int n) {
    for (int i = 0; i < n; ++i) Tweens::LocalMoveY(T(), 1, 1);
  };
  struct Case {
    const char* name;
    // Starts what is under test; returns the values the float tween's setter must have seen.
    std::function<std::vector<float>(std::vector<float>& seen)> run;
  };
  const Case cases[] = {
      {"a setter starts tweens during the step",
       [&](std::vector<float>& seen) {
         Tweens::To([] { return 0.0f; }, [&](float v) { seen.push_back(v), spawn(64); }, 1, 2 * kDt, engine.get())
             .SetEase(Ease::Linear);
         Step(2);
         return std::vector<float>{0.5f, 1.0f};
       }},
      {"kill-and-complete from a frame hook, the setter starts tweens",
       [&](std::vector<float>& seen) {
         Tween t = Tweens::To([] { return 0.0f; }, [&](float v) { seen.push_back(v), spawn(64); }, 1, 1, engine.get())
                       .SetEase(Ease::Linear);
         Step();
         t.Kill(true);
         return std::vector<float>{kDt, 1.0f};
       }},
      {"kill-and-complete of a looping tween whose getter starts tweens",
       [&](std::vector<float>& seen) {
         Tween t = Tweens::To([&] { return spawn(64), 0.0f; }, [&](float v) { seen.push_back(v); }, 1, 1, engine.get())
                       .SetEase(Ease::Linear)
                       .SetLoops(3, LoopType::Yoyo);
         t.Kill(true);
         return std::vector<float>{1.0f};
       }},
      {"a completion callback completes a pending tween whose setter starts tweens",
       [&](std::vector<float>& seen) {
         Tweens::LocalMoveX(T(), 1, kDt).OnComplete([&] {
           Tweens::To([] { return 0.0f; }, [&](float v) { seen.push_back(v), spawn(64); }, 1, 1, engine.get())
               .SetEase(Ease::Linear)
               .Kill(true);
         });
         Step();
         return std::vector<float>{1.0f};
       }},
      {"a setter kills every tween, itself included",
       [&](std::vector<float>& seen) {
         spawn(8);
         Tweens::To([] { return 0.0f; }, [&](float v) { seen.push_back(v), Manager().KillAll(), spawn(64); }, 1, 1,
                    engine.get())
             .SetEase(Ease::Linear);
         Step(2);
         return std::vector<float>{kDt};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manager().KillAll();
    std::vector<float> seen;
    const std::vector<float> expected = c.run(seen);
    EXPECT_EQ(seen, expected);
    Step(20);  // everything started meanwhile runs out normally
  }
}

TEST_F(TweenTest, ATargetOfTheWrongClassIsRefusedWithAnError) {
  SceneObject* ui = Scene().CreateObject("Bar", nullptr, &Registry::Of<RectTransform>());
  Image* image = ui->AddComponent<Image>();
  LogCapture log;
  TweenRequest move;
  move.kind = TweenKind::LocalPosition;
  move.target = image;  // a move needs a transform
  move.duration = 1;
  EXPECT_FALSE(Manager().Create(move).IsActive());
  TweenRequest fill;
  fill.kind = TweenKind::FillAmount;
  fill.target = &T();  // a fill needs an image
  fill.duration = 1;
  EXPECT_FALSE(Manager().Create(fill).IsActive());
  TweenRequest anchor;
  anchor.kind = TweenKind::AnchoredPosition;
  anchor.target = &T();  // a plain transform has no anchors
  anchor.duration = 1;
  EXPECT_FALSE(Manager().Create(anchor).IsActive());
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "A tween that needs a Transform cannot run on the Image of 'Bar'"));
  // Retargeting a running tween to the wrong class keeps the old target.
  Tween t = Tweens::LocalMoveX(T(), 4, 1).SetEase(Ease::Linear);
  t.SetTarget(image);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be retargeted"));
  Step(16);
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 4);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1);
  // A UI rectangle is a transform: moves may run on it.
  EXPECT_TRUE(Tweens::LocalMoveX(ui->GetTransform(), 1, 1).IsActive());
}

}  // namespace
