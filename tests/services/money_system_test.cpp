/*
 * Checks that MoneySystem keeps the balance between 0 and the int32_t maximum and writes accepted
 * changes to the preferences at once. NewScene swaps the scene on the same engine, so a new
 * MoneySystem picks up the balance from the PlayerMoney preference. Stored reads that preference
 * directly, to compare what was saved with what the component answers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "services/money_system.h"
#include "tests/support/test_support.h"

using services::MoneySystem;

using testing_support::EngineTest;

namespace {

class MoneySystemTest : public EngineTest {
 protected:
  MoneySystem& NewScene() {
    engine->NewEmptyScene();
    return *Scene().CreateObject("Services")->AddComponent<MoneySystem>();
  }
  // MoneySystem stores a negative balance as 0, so -999 can only mean that nothing was saved.
  int32_t Stored() const { return engine->GetPrefs().GetInt("PlayerMoney", -999); }
};

TEST_F(MoneySystemTest, FirstRunHasNoMoneyAndLaterScenesReadTheStoredBalance) {
  MoneySystem& m = NewScene();
  EXPECT_EQ(m.PlayerMoney(), 0);
  EXPECT_TRUE(m.Add(25));
  EXPECT_EQ(NewScene().PlayerMoney(), 25);
}

TEST_F(MoneySystemTest, OperationsRefuseWithoutChangeAndWriteThroughOtherwise) {
  enum Op { Add, Decrement };
  struct Case {
    int32_t balance;
    Op op;
    int32_t amount;
    bool ok;
    int32_t after;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // At kMax one more would not fit in int32_t, so the add is refused. Decrement by -1 would be the
  // same sum by another way and is refused too.
  const Case cases[] = {
      {10, Add, 5, true, 15},          {10, Add, 0, false, 10},       {10, Add, -4, false, 10},
      {15, Decrement, 20, false, 15},  {15, Decrement, 15, true, 0},  {15, Decrement, 1, true, 14},
      {kMax - 1, Add, 1, true, kMax},  {kMax, Add, 1, false, kMax},
      {kMax, Decrement, -1, false, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << (c.op == Add ? " + " : " - ") << c.amount);
    MoneySystem& m = NewScene();
    m.SetPlayerMoney(c.balance);
    const bool ok = c.op == Add ? m.Add(c.amount) : m.Decrement(c.amount);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(m.PlayerMoney(), c.after);
    EXPECT_EQ(Stored(), c.after);
  }
}

TEST_F(MoneySystemTest, ANegativeStoredBalanceIsReadAsZeroWithAWarning) {
  // Written straight to the store, since SetPlayerMoney would turn it into 0.
  engine->GetPrefs().SetInt("PlayerMoney", -50);
  MoneySystem& m = NewScene();
  EXPECT_EQ(m.PlayerMoney(), 0);
  EXPECT_TRUE(m.IsPurchasable(0));
  EXPECT_FALSE(m.IsPurchasable(1));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "PlayerMoney is negative (-50); read as 0"));
  EXPECT_TRUE(m.Add(5));
  // The add counts from the 0 that was read: 0 + 5 = 5, not -50 + 5 = -45.
  EXPECT_EQ(Stored(), 5);
}

TEST_F(MoneySystemTest, NegativeBalanceIsStoredAsZeroAndZeroPriceIsAlwaysPurchasable) {
  MoneySystem& m = NewScene();
  m.SetPlayerMoney(-3);
  EXPECT_EQ(m.PlayerMoney(), 0);
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(m.IsPurchasable(0));
  EXPECT_FALSE(m.IsPurchasable(1));
  m.SetPlayerMoney(7);
  EXPECT_TRUE(m.IsPurchasable(7));
}

}  // namespace
