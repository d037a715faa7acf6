/*
 * Covers the list, queue and log helpers. Move, ShuffleList and RemoveRandomItem change the list
 * they are given, while the axis sorts return a new one. The random picks draw from the running
 * engine's generator, so those tests create an Engine first and replay its draws with a second
 * generator of the same seed. ShuffleList must leave that generator untouched.
 */
#include <gtest/gtest.h>

#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/test_support.h"
#include "utils/list_extension_methods.h"
#include "utils/log_extensions.h"
#include "utils/queue_extension_methods.h"

using utils::ListExtensionMethods;
using utils::LogExtensions;
using utils::QueueExtensionMethods;

using engine::Vec3;

namespace {

using Letters = std::vector<char>;

// Both indices refer to the list before the move, and "to" may equal the size, which means the
// end.
struct MoveCase {
  int from, to;
  Letters expected;
};

// Moving 0 to 3 puts 'a' before 'd', so it ends at index 2 once its old place has closed up. For
// the same reason moving 1 to 2 changes nothing: 'b' already stands before 'c'.
TEST(ListHelpers, MoveByIndexInsertsBeforeTheElementThatStoodAtNewIndex) {
  const std::vector<MoveCase> cases = {
      {0, 3, {'b', 'c', 'a', 'd', 'e'}}, {3, 1, {'a', 'd', 'b', 'c', 'e'}}, {0, 5, {'b', 'c', 'd', 'e', 'a'}},
      {4, 0, {'e', 'a', 'b', 'c', 'd'}}, {2, 2, {'a', 'b', 'c', 'd', 'e'}}, {1, 2, {'a', 'b', 'c', 'd', 'e'}},
  };
  for (const auto& c : cases) {
    Letters list = {'a', 'b', 'c', 'd', 'e'};
    ListExtensionMethods::Move(list, c.from, c.to);
    EXPECT_EQ(list, c.expected) << c.from << "->" << c.to;
  }
}

TEST(ListHelpers, MoveByItemUsesTheFirstIndexAndRefusesMissingItems) {
  Letters list = {'a', 'b', 'a', 'c'};
  // A char argument picks the overload that looks up the item, an int the one that takes an index.
  // The first 'a', at index 0, goes before 'c'.
  ListExtensionMethods::Move(list, 'a', 3);
  EXPECT_EQ(list, (Letters{'b', 'a', 'a', 'c'}));
  EXPECT_THROW(ListExtensionMethods::Move(list, 'z', 0), std::out_of_range);
  // Index 9 lies outside the four elements, and target 6 on the next line lies past the end
  // position 4.
  EXPECT_THROW(ListExtensionMethods::Move(list, 9, 0), std::out_of_range);
  EXPECT_THROW(ListExtensionMethods::Move(list, 0, 6), std::out_of_range);
  EXPECT_EQ(list, (Letters{'b', 'a', 'a', 'c'}));  // a refused move changes nothing
}

TEST(ListHelpers, AxisSortsAreStableAndLeaveShortListsAlone) {
  const std::vector<Vec3> one = {{5, 5, 5}};
  EXPECT_EQ(ListExtensionMethods::SortListV3Y(one), one);
  // The values hold ties to show stability: y is 0 for the second and fourth vector and 1 for the
  // other two, and each pair must keep its order in the sort by y.
  const std::vector<Vec3> data = {{3, 1, 0}, {1, 0, 2}, {2, 1, 1}, {0, 0, 0}};
  EXPECT_EQ(ListExtensionMethods::SortListV3X(data), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 2}, {2, 1, 1}, {3, 1, 0}}));
  EXPECT_EQ(ListExtensionMethods::SortListV3Y(data), (std::vector<Vec3>{{1, 0, 2}, {0, 0, 0}, {3, 1, 0}, {2, 1, 1}}));
  EXPECT_EQ(ListExtensionMethods::SortListV3Z(data), (std::vector<Vec3>{{3, 1, 0}, {0, 0, 0}, {2, 1, 1}, {1, 0, 2}}));
}

TEST(ListHelpers, ShuffleIsUniformOnTwoElementsAndLeavesTheGlobalGeneratorAlone) {
  engine::Engine e;
  e.GetRandom().Seed(42);
  // Has the same seed as the engine's generator and is not used until the shuffles are done, so it
  // still stands at the first number.
  engine::Random copy(42);
  int swapped = 0;
  constexpr int kRuns = 4000;
  for (int i = 0; i < kRuns; ++i) {
    std::vector<int> list = {1, 2};
    ListExtensionMethods::ShuffleList(list);
    if (list[0] == 2) ++swapped;
  }
  // Half of the runs, give or take far more than five standard deviations (~32).
  EXPECT_GT(swapped, kRuns / 2 - 250);
  EXPECT_LT(swapped, kRuns / 2 + 250);
  // Had the shuffles drawn from the engine's generator, it would now be ahead of the copy and give
  // a different number.
  EXPECT_EQ(e.GetRandom().Range(0, 1'000'000), copy.Range(0, 1'000'000));

  std::vector<int> empty, single = {7};
  ListExtensionMethods::ShuffleList(empty);
  ListExtensionMethods::ShuffleList(single);
  EXPECT_EQ(single, std::vector<int>{7});

  std::vector<int> many = {1, 2, 3, 4, 5, 6, 7, 8};
  ListExtensionMethods::ShuffleList(many);
  // Sorting removes the random order, so the comparison fails only if an element was lost, doubled
  // or changed.
  std::sort(many.begin(), many.end());
  EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));  // a permutation
}

TEST(ListHelpers, RandomPicksUseTheGlobalGeneratorAndRefuseEmptyLists) {
  engine::Engine e;
  e.GetRandom().Seed(7);
  engine::Random copy(7);
  std::vector<int> list = {10, 20, 30, 40};
  // The copy has to draw in the same order and with the same bounds as the helpers, or the two
  // sequences drift apart.
  const int expectedIndex = copy.Range(0, 4);
  EXPECT_EQ(ListExtensionMethods::GetRandomItem(list), list[static_cast<size_t>(expectedIndex)]);
  const int removeIndex = copy.Range(0, 4);
  // Looked up before the call, because the removal shifts the elements behind it.
  const int removed = list[static_cast<size_t>(removeIndex)];
  EXPECT_EQ(ListExtensionMethods::RemoveRandomItem(list), removed);
  EXPECT_EQ(list.size(), 3u);
  std::vector<int> empty;
  EXPECT_THROW(ListExtensionMethods::GetRandomItem(empty), std::out_of_range);
  EXPECT_THROW(ListExtensionMethods::RemoveRandomItem(empty), std::out_of_range);
}

TEST(QueueAndLogHelpers, EnqueueBehindAndFluentChecks) {
  std::queue<int> q;
  q.push(1);
  QueueExtensionMethods::ToQueue(q, std::vector<int>{2, 3});
  std::vector<int> drained;
  // A std::queue cannot be iterated, so it is emptied from the front to read its order.
  for (; !q.empty(); q.pop()) drained.push_back(q.front());
  EXPECT_EQ(drained, (std::vector<int>{1, 2, 3}));

  engine::LogCapture log;
  EXPECT_EQ(LogExtensions::Log(std::string("hello")), "hello");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "hello"));
  int calls = 0;
  auto count = [&] { ++calls; };
  // If runs the call when the condition is true, Else when it is false, and both return the
  // condition itself. Of these four calls the first and the third count.
  EXPECT_TRUE(LogExtensions::If(true, count));
  EXPECT_FALSE(LogExtensions::If(false, count));
  EXPECT_FALSE(LogExtensions::Else(false, count));
  EXPECT_TRUE(LogExtensions::Else(true, count));
  EXPECT_TRUE(LogExtensions::If(true));  // no call given
  EXPECT_EQ(calls, 2);
  // The vector has length 5 and the limit is inclusive: 5.0 runs the call, 4.99 does not. With a
  // call given the vector comes back; without one, the result of the test does.
  EXPECT_EQ(LogExtensions::IfMagnitude(Vec3(3, 4, 0), 5.0f, count), Vec3(3, 4, 0));
  LogExtensions::IfMagnitude(Vec3(3, 4, 0), 4.99f, count);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(LogExtensions::IfMagnitude(Vec3(3, 4, 0), 5.0f));
  EXPECT_FALSE(LogExtensions::IfMagnitude(engine::Vec2(3, 4), 4.0f));
}

}  // namespace
