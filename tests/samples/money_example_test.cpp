// The money example scene: the buttons change the balance through MoneySystem, the label follows
// it, and the spend button is interactable only while 20 can be spent.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "tests/samples/example_scene_fixture.h"

namespace samples_test {
namespace {

// Button centres at 1080 x 1920 (canvas centre 540, 960).
const Vec2 kIncrement(290, 760);
const Vec2 kDecrement(790, 760);

class MoneyExampleTest : public ExampleSceneTest {
 protected:
  void LoadWithBalance(int balance) {
    engine->GetPrefs().SetInt("PlayerMoney", balance);
    Load("money");
    Frames(1);
  }
  bool DecrementInteractable() { return Get<engine::Button>("/Canvas/Money/Decrement").interactable; }
  int Balance() { return engine->GetPrefs().GetInt("PlayerMoney", 0); }
};

TEST_F(MoneyExampleTest, NineteenCannotBeSpentUntilTheIncrementMakesItTwentyNine) {
  LoadWithBalance(19);
  EXPECT_EQ(TextOf("/Canvas/Money/Balance"), "19");
  EXPECT_FALSE(DecrementInteractable());

  Tap(kDecrement);
  EXPECT_EQ(Balance(), 19) << "a button that is not interactable does nothing";

  Tap(kIncrement);
  EXPECT_EQ(Balance(), 29);
  EXPECT_EQ(TextOf("/Canvas/Money/Balance"), "29");
  EXPECT_TRUE(DecrementInteractable());

  Tap(kDecrement);
  EXPECT_EQ(Balance(), 9);
  EXPECT_EQ(TextOf("/Canvas/Money/Balance"), "9");
  EXPECT_FALSE(DecrementInteractable());
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u) << Errors();
}

TEST_F(MoneyExampleTest, TheSpendButtonFollowsTheTwentyBoundary) {
  struct Case {
    int balance;
    bool interactable;
  };
  for (const Case c : {Case{0, false}, Case{19, false}, Case{20, true}, Case{1000, true}}) {
    SCOPED_TRACE(c.balance);
    LoadWithBalance(c.balance);
    EXPECT_EQ(DecrementInteractable(), c.interactable);
    EXPECT_EQ(TextOf("/Canvas/Money/Balance"), std::to_string(c.balance));
  }
}

}  // namespace
}  // namespace samples_test
