// The day counter and the absence detector against a clock the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "persistence/savable_api.h"
#include "runtime/daily_detector.h"
#include "runtime/missing_detector.h"
#include "tests/persistence/memory_file_interface.h"

using persistence::SavableAPI;
using persistence::SavableContext;
using runtime::DailyDetector;
using runtime::DateTime;
using runtime::IClock;
using runtime::IMissingHandler;
using runtime::LocalClock;
using runtime::MissingDetector;
using runtime::RoundHalfToEven;
using runtime::TimeService;

namespace {

// Times in these tests are tick counts, so gaps are written as multiples of these constants and
// stay exact integers.
constexpr int64_t kSecond = DateTime::TicksPerSecond;
constexpr int64_t kHour = kSecond * 3600;
constexpr DateTime kNoon2024{638'500'000'000'000'000};  // some day in 2024

// Time moves only when a test moves it, and a negative step turns the clock back.
class FakeClock final : public IClock {
 public:
  DateTime now = kNoon2024;
  DateTime Now() const override { return now; }
  void Advance(int64_t ticks) { now.Ticks += ticks; }
};

class Handler final : public IMissingHandler {
 public:
  std::vector<double> calls;
  void OnMissing(double secondMissing) override { calls.push_back(secondMissing); }
};

class DetectorTest : public ::testing::Test {
 protected:
  // Each store opened here works on the same in-memory file, so closing one and opening another
  // plays a restart of the program.
  std::unique_ptr<SavableAPI> OpenStore() {
    return std::make_unique<SavableAPI>(SavableContext{"time.bin"}, file);
  }
  // Members are initialised in the order they are declared, and OpenStore reads file, so file has
  // to stand before store.
  std::shared_ptr<MemoryFileInterface> file = std::make_shared<MemoryFileInterface>();
  std::unique_ptr<SavableAPI> store = OpenStore();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  TimeService service;
};

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
  // Covers halves on both sides of zero, where rounding away from zero would give 1 for 0.5 and 3
  // for 2.5, and values close to a half that must go to the nearer side.
  const std::vector<std::pair<float, float>> cases = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4},  {-0.5f, 0},
                                                      {-1.5f, -2}, {-2.5f, -2}, {0.49f, 0}, {0.51f, 1}, {-3.2f, -3}};
  for (const auto& [x, expected] : cases) EXPECT_EQ(RoundHalfToEven(x), expected) << x;
}

TEST_F(DetectorTest, DayCountRoundsElapsedDaysHalfToEven) {
  DailyDetector daily(*store, 3);
  // 36 h are 1.5 days and give 2, 60 h are 2.5 days and also give 2, and 84 h are 3.5 days and
  // give 4. A reference that lies in the future gives a negative count.
  const std::vector<std::pair<int64_t, int32_t>> cases = {
      {0, 0}, {12 * kHour, 0}, {36 * kHour, 2}, {60 * kHour, 2}, {84 * kHour, 4}, {25 * kHour, 1}, {-36 * kHour, -2}};
  for (const auto& [elapsed, days] : cases) {
    // Sets the reference anew for each case, so no case depends on the one before.
    daily.SetCurrentDay(kNoon2024);
    EXPECT_EQ(daily.GetCurrentDay(DateTime{kNoon2024.Ticks + elapsed}), days) << elapsed / kHour << " h";
  }
}

TEST_F(DetectorTest, DayCountWithoutAStampMakesNowTheReference) {
  DailyDetector daily(*store, 3);
  EXPECT_EQ(daily.GetCurrentDay(kNoon2024), 0);
  // Slot 3, passed to the constructor above, now holds the reference, which is why the query 48 h
  // later counts 2 days.
  EXPECT_EQ(store->GetLong(3), kNoon2024.Ticks);
  EXPECT_EQ(store->SavedTimes(), 0u);  // in memory now, on disk with the next write
  EXPECT_EQ(daily.GetCurrentDay(DateTime{kNoon2024.Ticks + 48 * kHour}), 2);
}

TEST_F(DetectorTest, DayCountSurvivesAGarbageStamp) {
  DailyDetector daily(*store, 3);
  store->SaveLong(3, INT64_MIN);
  // The difference saturates at the largest tick count instead of overflowing.
  EXPECT_EQ(daily.GetCurrentDay(DateTime{INT64_MAX}), INT64_MAX / DateTime::TicksPerDay);
}

TEST_F(DetectorTest, FirstTickStoresNowAndFiresNothing) {
  MissingDetector detector(*store, service, 9, clock);
  Handler handler;
  detector.Register(&handler);
  // With no stored time there is no gap to measure, so this tick just lays down the starting
  // point.
  service.UpdateFromMono(0.016f);
  EXPECT_TRUE(handler.calls.empty());
  EXPECT_EQ(store->GetLong(9), kNoon2024.Ticks);
}

TEST_F(DetectorTest, OnlyGapsOfMoreThanOneSecondFireOnce) {
  MissingDetector detector(*store, service, 9, clock);
  Handler handler;
  detector.Register(&handler);
  // Lays down the starting point, so the first gap in the table is measured from a known time.
  service.UpdateFromMono(0.016f);
  // The limit is exclusive: exactly one second stays quiet and one tick more fires. The half
  // second after the step back is quiet because it is measured from the turned-back time. The
  // 0.016 passed to the service plays no part, as gaps come from the clock.
  const std::vector<std::pair<int64_t, bool>> gaps = {{kSecond / 60, false}, {kSecond, false}, {kSecond + 1, true},
                                                      {kSecond * 3 / 2, true}, {-kHour, false}, {kSecond / 2, false}};
  for (const auto& [gap, fires] : gaps) {
    handler.calls.clear();
    clock->Advance(gap);
    service.UpdateFromMono(0.016f);
    ASSERT_EQ(handler.calls.size(), fires ? 1u : 0u) << gap;
    if (fires) {
      EXPECT_DOUBLE_EQ(handler.calls[0], static_cast<double>(gap) / kSecond);
    }
    EXPECT_EQ(store->GetLong(9), clock->now.Ticks);  // saved in every case, also going back
  }
}

TEST_F(DetectorTest, HandlerRegisteredTwiceIsCalledTwiceAndUnRegisterRemovesOne) {
  MissingDetector detector(*store, service, 9, clock);
  Handler handler;
  detector.Register(&handler);
  detector.Register(&handler);
  service.UpdateFromMono(0);
  clock->Advance(2 * kSecond);
  service.UpdateFromMono(0);
  EXPECT_EQ(handler.calls, (std::vector<double>{2.0, 2.0}));
  detector.UnRegister(&handler);
  clock->Advance(2 * kSecond);
  service.UpdateFromMono(0);
  // Two calls from the first gap and one from the second, since one of the two registrations is
  // left.
  EXPECT_EQ(handler.calls.size(), 3u);
}

TEST_F(DetectorTest, TimeAwayAcrossARestartIsReportedByTheFirstTick) {
  {
    // The inner scope ends the detector before the store it refers to is reset below.
    MissingDetector detector(*store, service, 9, clock);
    service.UpdateFromMono(0);
    // Waits until the stamp has reached the file, because the reopened store can learn the time of
    // the last tick from there alone.
    ASSERT_TRUE(store->WaitUntilSaved(std::chrono::seconds(10)));
  }
  store.reset();
  store = OpenStore();
  clock->Advance(90 * kSecond);
  MissingDetector detector(*store, service, 9, clock);
  Handler handler;
  detector.Register(&handler);
  // The first tick of the new detector finds the stamp of the old one, so it reports the 90 s and
  // does not treat this as a first start.
  service.UpdateFromMono(0);
  EXPECT_EQ(handler.calls, std::vector<double>{90.0});
}

TEST_F(DetectorTest, DestroyedDetectorLeavesTheService) {
  auto detector = std::make_unique<MissingDetector>(*store, service, 9, clock);
  detector.reset();
  service.UpdateFromMono(0);  // would call freed memory if it were still registered
  // A tick that reached a detector would have stored the time as a long value, so a count of zero
  // shows that none did.
  EXPECT_EQ(store->DataSource().CountLong, 0);
}

TEST(LocalClock, IsNearTheSystemClockInTicksSinceYearOne) {
  const int64_t ticks = LocalClock().Now().Ticks;
  // The first days of 2020 and 2200 in ticks counted from year one. A count from 1970 would be far
  // below the lower bound, so the test also catches a wrong starting point.
  constexpr int64_t kYear2020 = 637'134'336'000'000'000;
  constexpr int64_t kYear2200 = 693'937'152'000'000'000;
  EXPECT_GT(ticks, kYear2020);
  EXPECT_LT(ticks, kYear2200);
}

}  // namespace
