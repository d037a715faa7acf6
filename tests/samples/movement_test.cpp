// The SingleMono example scene: the keys InputSystem reads move PlayerController's own object and,
// through PlayerMoveController, the scene's PlayerSingle, one unit per second per axis.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/samples/example_scene_fixture.h"

namespace samples_test {
namespace {

class MovementTest : public ExampleSceneTest {
 protected:
  void SetUp() override {
    Load("single_mono");
    Frames(1);  // the first frame creates the input data
  }
};

TEST_F(MovementTest, HeldKeysMoveBothPlayersAlongTheirAxesInTheSameFrame) {
  struct Case {
    std::vector<std::string> keys;
    Vec3 perSecond;
  };
  const Case cases[] = {
      {{"w", "d"}, {1, 1, 0}},
      {{"s", "a"}, {-1, -1, 0}},
      {{"w"}, {0, 1, 0}},
      {{"w", "s"}, {0, 0, 0}},  // both apply and cancel out
      {{"x"}, {0, 0, 0}},       // not a direction key
  };
  for (const Case& c : cases) {
    for (const char* path : {"/Player", "/PlayerSingle"}) {
      SCOPED_TRACE(fmt::format("{} with {}", path, fmt::join(c.keys, "+")));
      const Vec3 start = PositionOf(path);
      for (const std::string& k : c.keys) Key(k, true);
      Frames(1);
      const Vec3 oneFrame = PositionOf(path) - start;
      EXPECT_NEAR(oneFrame.x, c.perSecond.x * kFrame, 1e-5f) << "moved in the frame the keys went down";
      EXPECT_NEAR(oneFrame.y, c.perSecond.y * kFrame, 1e-5f);
      Frames(59);
      const Vec3 oneSecond = PositionOf(path) - start;
      EXPECT_NEAR(oneSecond.x, c.perSecond.x, 1e-4f);
      EXPECT_NEAR(oneSecond.y, c.perSecond.y, 1e-4f);
      EXPECT_NEAR(oneSecond.z, 0.0f, 1e-6f);
      for (const std::string& k : c.keys) Key(k, false);
      Frames(1);
      const Vec3 released = PositionOf(path);
      Frames(10);
      EXPECT_EQ(PositionOf(path), released) << "no movement once the keys are up";
    }
  }
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u) << Errors();
}

TEST_F(MovementTest, DiagonalIsAboutOnePointFourOneUnitsPerSecond) {
  const Vec3 start = PositionOf("/Player");
  Key("w", true);
  Key("d", true);
  Frames(60);
  EXPECT_NEAR(glm::length(PositionOf("/Player") - start), std::sqrt(2.0f), 1e-3f);
}

}  // namespace
}  // namespace samples_test
