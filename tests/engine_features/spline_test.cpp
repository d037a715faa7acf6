// Paths through control points, sampled by length, and the follower that runs along them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene_object.h"
#include "engine/spline/spline_computer.h"
#include "engine/spline/spline_follower.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SplineTest : public EngineTest {
 protected:
  SplineTest() { engine->NewEmptyScene(); }
  SplineComputer* Path(const std::vector<Vec3>& points, const Vec3& at = Vec3(0)) {
    SceneObject* o = Scene().CreateObject("Path");
    o->GetTransform().SetPosition(at);
    auto* s = o->AddComponent<SplineComputer>();
    s->SetPoints(points);
    return s;
  }
};

TEST_F(SplineTest, PassesThroughEveryControlPointInWorldSpace) {
  SplineComputer* s = Path({{0, 0, 0}, {5, 0, 10}, {0, 0, 20}, {-5, 0, 30}}, Vec3(100, 2, 0));
  s->GetTransform().SetEulerAngles(Vec3(0, 90, 0));  // local +z becomes world +x
  const auto world = s->GetPoints();
  ASSERT_EQ(world.size(), 4u);
  EXPECT_NEAR(world[1].position.x, 110, 1e-4f);
  EXPECT_NEAR(world[1].position.z, -5, 1e-4f);
  for (size_t i = 0; i < world.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = s->EvaluatePosition(s->PointPercent(i));
    EXPECT_LT(glm::length(p - world[i].position), 1e-3f);
  }
  EXPECT_EQ(s->GetPoints(SplineSpace::Local)[1].position, Vec3(5, 0, 10));
}

TEST_F(SplineTest, PercentIsMeasuredAlongTheLength) {
  // Uneven spacing of the control points: equal steps of percent still give equal steps of
  // distance along the curve.
  SplineComputer* s = Path({{0, 0, 0}, {0, 0, 1}, {0, 0, 9}, {0, 0, 10}});
  EXPECT_NEAR(s->CalculateLength(), 10.0f, 1e-3f);
  for (double p : {0.0, 0.25, 0.5, 0.8, 1.0}) EXPECT_NEAR(s->EvaluatePosition(p).z, 10 * p, 1e-2);
  EXPECT_NEAR(s->Travel(0.2, 3.0f), 0.5, 1e-6);
  EXPECT_EQ(s->Travel(0.9, 5.0f), 1.0);  // an open path stops at its end
  EXPECT_NEAR(s->Project(Vec3(3, 0, 4)), 0.4, 1e-3);
  const SplineSample mid = s->Evaluate(0.5);
  EXPECT_NEAR(mid.forward.z, 1.0f, 1e-4f);
}

// A winding path that comes back near itself: the nearest point must be found wherever it lies
// along the path, also where a far stretch passes close by.
TEST_F(SplineTest, ProjectFindsTheNearestPointOnAWindingPath) {
  std::vector<Vec3> points;
  for (int i = 0; i < 24; ++i) {
    const float a = static_cast<float>(i) * 0.9f;
    points.emplace_back(std::cos(a) * (20 + static_cast<float>(i)), 0.5f * static_cast<float>(i), std::sin(a) * 20);
  }
  SplineComputer* s = Path(points);
  constexpr int kDense = 20000;
  std::vector<Vec3> dense;
  for (int k = 0; k <= kDense; ++k) dense.push_back(s->EvaluatePosition(static_cast<double>(k) / kDense));
  for (int q = 0; q < 60; ++q) {
    const Vec3 p(std::sin(q * 1.7f) * 45, std::cos(q * 0.3f) * 8, std::cos(q * 2.3f) * 30);
    float nearest = INFINITY;
    for (const Vec3& d : dense) nearest = std::min(nearest, glm::length(d - p));
    SCOPED_TRACE(q);
    EXPECT_NEAR(glm::length(s->EvaluatePosition(s->Project(p)) - p), nearest, 0.05f);
  }
}

TEST_F(SplineTest, CurvedLengthIsTheArcNotTheChord) {
  // A quarter of a circle of radius 10 through nine points: length near 5 pi.
  std::vector<Vec3> pts;
  for (int i = 0; i <= 8; ++i) {
    const float a = glm::half_pi<float>() * i / 8;
    pts.emplace_back(10 * std::sin(a), 0, 10 * std::cos(a));
  }
  SplineComputer* s = Path(pts);
  EXPECT_NEAR(s->CalculateLength(), 5 * glm::pi<float>(), 0.02f);
}

TEST_F(SplineTest, FollowerRunsAtItsSpeedAndTurnsAlongThePath) {
  std::vector<Vec3> pts;
  for (int i = 0; i <= 8; ++i) {
    const float a = glm::half_pi<float>() * i / 8;
    pts.emplace_back(10 - 10 * std::cos(a), 0, 10 * std::sin(a));
  }
  SplineComputer* s = Path(pts);
  SceneObject* runner = Scene().CreateObject("Runner");
  auto* f = runner->AddComponent<SplineFollower>();
  f->spline = s;
  f->followSpeed = 3;
  Frames(1, 0.01f);  // Start places it at the start
  const double startPercent = f->Percent();
  Frames(60, 1.0f / 60);
  const double travelled = (f->Percent() - startPercent) * s->CalculateLength();
  EXPECT_NEAR(travelled, 3.0, 0.01);
  const SplineSample here = s->Evaluate(f->Percent());
  EXPECT_LT(glm::length(runner->GetTransform().Position() - here.position), 1e-4f);
  EXPECT_GT(glm::dot(runner->GetTransform().Forward(), here.forward), 0.9999f);

  f->follow = false;
  const Vec3 stopped = runner->GetTransform().Position();
  Frames(10);
  EXPECT_EQ(runner->GetTransform().Position(), stopped);
  f->follow = true;
  f->followSpeed = 1000;
  int ends = 0;
  f->onEndReached = [&] { ++ends; };
  Frames(10);
  EXPECT_EQ(f->Percent(), 1.0);
  EXPECT_EQ(ends, 1);
}

TEST_F(SplineTest, SlowingNearControlPointsSeesEachPointInTurn) {
  // What a speed controller does: compare the follower's position with the next control point
  // in world space, slow down within 0.5 units, and move on to the next point once past it.
  SplineComputer* s = Path({{0, 0, 0}, {0, 0, 10}, {4, 0, 20}, {0, 0, 30}}, Vec3(0, 0, 5));
  SceneObject* runner = Scene().CreateObject("Runner");
  auto* f = runner->AddComponent<SplineFollower>();
  f->spline = s;
  f->followSpeed = 15;
  const auto points = s->GetPoints();
  size_t next = 1;
  bool near = false;
  std::vector<size_t> slowed;
  for (int i = 0; i < 300 && next < points.size(); ++i) {
    Frames(1);
    const float d = glm::length(points[next].position - runner->GetTransform().Position());
    if (d < 0.5f) {
      f->followSpeed = 3;
      if (!near) slowed.push_back(next);
      near = true;
    } else {
      f->followSpeed = 15;
      if (near) ++next;
      near = false;
    }
  }
  EXPECT_EQ(slowed, (std::vector<size_t>{1, 2, 3}));
}

TEST_F(SplineTest, SceneDataNamesThePathAndTheFollower) {
  WriteAsset("s.json", R"({"format":1,"name":"S","objects":[
    {"name":"Path","components":[{"type":"SplineComputer","settings":{"points":[[0,0,0],[0,0,4],[0,0,8]]}}],
     "children":[{"name":"Runner","components":[
       {"type":"SplineFollower","settings":{"follow":false,"followSpeed":15,"startPercent":0.5}}]}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json"));
  Frames(1);
  auto* f = Scene().Find("/Path/Runner")->GetComponent<SplineFollower>();
  EXPECT_EQ(f->Spline(), Scene().Find("/Path")->GetComponent<SplineComputer>());
  EXPECT_NEAR(f->GetTransform().Position().z, 4.0f, 1e-3f);
}

// Control points a metre to twenty apart, with bends of different sharpness: the spacing that
// makes equal steps of the curve's parameter very unequal steps of distance.
const std::vector<Vec3> kUnevenPath = {{0, 0, 0},   {1, 0, 0.5f}, {10, 0, 3},   {11, 0, 12},
                                       {3, 0, 14},  {2.5f, 0, 30}, {20, 0, 31}, {21, 0, 32}};

TEST_F(SplineTest, EqualPercentStepsAreEqualArcLengthsOnUnevenControlPoints) {
  SplineComputer* s = Path(kUnevenPath, Vec3(50, 0, -20));
  const int steps = 2000;
  const double length = s->CalculateLength();
  double worst = 0;
  Vec3 previous = s->EvaluatePosition(0);
  for (int i = 1; i <= steps; ++i) {
    const Vec3 p = s->EvaluatePosition(static_cast<double>(i) / steps);
    worst = std::max(worst, std::abs(glm::length(p - previous) / (length / steps) - 1));
    previous = p;
  }
  EXPECT_LT(worst, 0.005) << "the largest step differs from the mean by " << worst * 100 << "%";
  // Each control point is reached at the percent the path says.
  for (size_t i = 0; i < kUnevenPath.size(); ++i)
    EXPECT_LT(glm::length(s->EvaluatePosition(s->PointPercent(i)) - (kUnevenPath[i] + Vec3(50, 0, -20))), 1e-3f);
}

TEST_F(SplineTest, FollowerKeepsItsSpeedOnUnevenControlPoints) {
  for (float speed : {15.0f, 4.0f}) {
    SCOPED_TRACE(speed);
    engine->NewEmptyScene();
    SplineComputer* s = Path(kUnevenPath);
    auto* f = Scene().CreateObject("Runner")->AddComponent<SplineFollower>();
    f->spline = s;
    f->followSpeed = speed;
    f->applyRotation = false;
    Frames(1);
    Vec3 previous = f->GetTransform().Position();
    double slowest = speed, fastest = speed;
    while (f->Percent() < 0.999) {
      Frames(1);
      const Vec3 p = f->GetTransform().Position();
      if (f->Percent() >= 1.0) break;  // the last step is cut short at the end
      const double v = glm::length(p - previous) * 60.0;
      slowest = std::min(slowest, v);
      fastest = std::max(fastest, v);
      previous = p;
    }
    EXPECT_GT(slowest, speed * 0.995);
    EXPECT_LT(fastest, speed * 1.005);
  }
}

}  // namespace
