/*
 * Exercises the object pools: a plain one per item type, one with a separate list per key, and the
 * sample components that use the plain pool in a scene. The pools are reached through static
 * functions, so their content is shared by the whole process and the fixtures clear it before and
 * after each test. The plain tests watch the enter and exit hooks through a recorder, while the
 * scene tests press a key, let game time pass and look at which copies are active.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "runtime/pool.h"
#include "runtime/pool_sample.h"
#include "runtime/register_types.h"
#include "tests/support/test_support.h"

using runtime::IPoolObject;
using runtime::Pool;
using runtime::PoolController;
using runtime::PoolMissingError;
using runtime::PoolObjectMono;
using runtime::PoolWithSO;
using runtime::RegisterRuntimeTypes;

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// A pool object that writes down its hook calls, so a test can check how often and in which order
// the pool told it something.
struct Item : IPoolObject {
  explicit Item(std::string n) : name(std::move(n)) {}
  std::string name;
  Recorder rec;
  void OnEnterPool() override { rec.Add("enter"); }
  void OnExitPool() override { rec.Add("exit"); }
};
struct Key {
  int value;
};

using ItemPool = Pool<Item>;
using KeyedPool = PoolWithSO<Key, Item>;
using Calls = std::vector<std::string>;

// Clears on both sides of a test: before, in case something else left objects behind, and after,
// so that nothing leaks into later tests.
class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    ItemPool::ForceClearAll();
    KeyedPool::ForceClearAll();
  }
  ~PoolTest() override {
    ItemPool::ForceClearAll();
    KeyedPool::ForceClearAll();
  }
};

TEST_F(PoolTest, EmptyPoolHandsOutTheNewObjectWithoutExit) {
  auto made = std::make_shared<Item>("new");
  auto got = ItemPool::GetFromPool([&] { return made; });
  EXPECT_EQ(got, made);
  // An object that comes straight from the factory was never inside the pool, so it gets neither
  // hook.
  EXPECT_TRUE(made->rec.calls.empty());
}

TEST_F(PoolTest, ObjectsComeOutInTheOrderTheyWentIn) {
  auto a = std::make_shared<Item>("a"), b = std::make_shared<Item>("b"), c = std::make_shared<Item>("c");
  for (auto& x : {a, b, c}) ItemPool::SetInPool(x);
  ItemPool::SetInPool(a);  // twice: stored once, told twice
  // The second hand-in still calls the enter hook, although the count below stays at three and the
  // object keeps its first place.
  EXPECT_EQ(a->rec.calls, (Calls{"enter", "enter"}));
  EXPECT_EQ(ItemPool::Count(), 3u);
  int missing = 0;
  auto none = [&] {
    ++missing;
    return std::make_shared<Item>("made");
  };
  EXPECT_EQ(ItemPool::GetFromPool(none), a);
  EXPECT_EQ(ItemPool::GetFromPool(none), b);
  EXPECT_EQ(ItemPool::GetFromPool(none), c);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(c->rec.calls, (Calls{"enter", "exit"}));
  // The three stored objects are gone by now, so this fourth request is the first to reach the
  // factory.
  EXPECT_EQ(ItemPool::GetFromPool(none)->name, "made");
  EXPECT_EQ(missing, 1);
}

TEST_F(PoolTest, ForceClearAllForgetsWithoutCallingAnything) {
  auto a = std::make_shared<Item>("a");
  ItemPool::SetInPool(a);
  KeyedPool::SetInPool(std::make_shared<Key>(Key{1}), a);
  ItemPool::ForceClearAll();
  KeyedPool::ForceClearAll();
  // The two enters come from the two pools that held the same object. Clearing adds no exit.
  EXPECT_EQ(a->rec.calls, (Calls{"enter", "enter"}));
  EXPECT_EQ(ItemPool::GetFromPool([] { return std::make_shared<Item>("made"); })->name, "made");
  EXPECT_EQ(KeyedPool::KeyCount(), 0u);
}

TEST_F(PoolTest, KeysAreComparedByIdentityNotValue) {
  auto k1 = std::make_shared<Key>(Key{7}), k2 = std::make_shared<Key>(Key{7});
  auto a = std::make_shared<Item>("a"), b = std::make_shared<Item>("b");
  KeyedPool::SetInPool(k1, a);
  KeyedPool::SetInPool(k2, b);
  EXPECT_EQ(KeyedPool::KeyCount(), 2u);
  // Takes the second key first. If keys were compared by value, both items would share one list
  // and this call would return a, the older one.
  EXPECT_EQ(KeyedPool::GetFromPool(k2, {}), b);
  EXPECT_EQ(KeyedPool::GetFromPool(k1, {}), a);
}

TEST_F(PoolTest, KeyedPoolCallsOnMissingOnceForANewKey) {
  auto key = std::make_shared<Key>(Key{1});
  std::shared_ptr<Item> made;
  int calls = 0;
  // Unlike the plain pool's factory, this callback returns nothing. It has to hand the object in
  // under the same key, and the pool then looks again.
  auto onMissing = [&] {
    ++calls;
    made = std::make_shared<Item>("made");
    KeyedPool::SetInPool(key, made);
  };
  auto got = KeyedPool::GetFromPool(key, onMissing);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, made);
  // The new object passed through the pool, so it has both hooks, where the plain pool's new
  // object has none.
  EXPECT_EQ(made->rec.calls, (Calls{"enter", "exit"}));
  // The key's list is now empty: onMissing runs once more (step 3), not twice.
  got = KeyedPool::GetFromPool(key, onMissing);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(got, made);
}

TEST_F(PoolTest, KeyedPoolFailsCatchablyWhenOnMissingHandsNothingIn) {
  auto key = std::make_shared<Key>(Key{1});
  int calls = 0;
  EXPECT_THROW(KeyedPool::GetFromPool(key, [&] { ++calls; }), PoolMissingError);
  EXPECT_EQ(calls, 1);
  // An empty function is accepted as an argument and ends in the same error type, not in the one
  // std::function throws when called empty.
  EXPECT_THROW(KeyedPool::GetFromPool(key, {}), PoolMissingError);
  // An empty list for a known key fails the same way.
  KeyedPool::SetInPool(key, std::make_shared<Item>("a"));
  // Takes the single stored item, which leaves the key known with an empty list. The key count of
  // one at the end shows that the key is kept.
  KeyedPool::GetFromPool(key, {});
  EXPECT_THROW(KeyedPool::GetFromPool(key, [&] { ++calls; }), PoolMissingError);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(KeyedPool::KeyCount(), 1u);
}

class PoolSampleTest : public EngineTest {
 protected:
  // The controller gets its template before the first frame runs. The pool is cleared first, so no
  // object from an earlier scene can be handed out here.
  PoolSampleTest() {
    RegisterRuntimeTypes();
    Pool<PoolObjectMono>::ForceClearAll();
    engine->NewEmptyScene();
    templ = Scene().CreateObject("Template");
    templ->AddComponent<PoolObjectMono>();
    controller = Scene().CreateObject("Controller")->AddComponent<PoolController>();
    controller->ObjectTemplate = templ->GetComponent<PoolObjectMono>();
    Frames(1);
  }
  // This body runs before the base fixture is torn down, so the pool lets go of its objects while
  // the engine still exists.
  ~PoolSampleTest() override { Pool<PoolObjectMono>::ForceClearAll(); }
  // Presses and lets go of the key in separate frames, so that the next call is a new press. One
  // call takes 0.2 s of game time.
  void ReleaseSpace() {
    engine->GetInput().QueueKey("space", true);
    Frames(1, 0.1f);
    engine->GetInput().QueueKey("space", false);
    Frames(1, 0.1f);
  }
  // Includes inactive objects, since copies resting in the pool are inactive, and leaves out the
  // template, which carries the same component.
  std::vector<PoolObjectMono*> Copies() {
    std::vector<PoolObjectMono*> out;
    for (auto* p : Scene().FindAll<PoolObjectMono>(true))
      if (&p->GetSceneObject() != templ) out.push_back(p);
    return out;
  }
  engine::SceneObject* templ = nullptr;
  PoolController* controller = nullptr;
};

TEST_F(PoolSampleTest, ReleasesReuseReturnedCopiesOldestFirst) {
  // Three releases take 0.6 s, less than the 2 s a copy stays out, so none can be reused yet and
  // three copies are made.
  for (int i = 0; i < 3; ++i) ReleaseSpace();
  const auto copies = Copies();
  ASSERT_EQ(copies.size(), 3u);
  for (auto* c : copies) EXPECT_TRUE(c->GetSceneObject().ActiveSelf());
  Frames(25, 0.1f);  // all back in the pool after 2 s
  for (auto* c : copies) EXPECT_FALSE(c->GetSceneObject().ActiveSelf());
  EXPECT_EQ(Pool<PoolObjectMono>::Count(), 3u);

  ReleaseSpace();
  EXPECT_EQ(Copies().size(), 3u);  // no new copy
  // The copy released first also came back first, so it is the one handed out again while the
  // second still rests.
  EXPECT_TRUE(copies[0]->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(copies[1]->GetSceneObject().ActiveSelf());
  ReleaseSpace();
  ReleaseSpace();
  EXPECT_EQ(Copies().size(), 3u);
  for (auto* c : copies) EXPECT_TRUE(c->GetSceneObject().ActiveSelf());
}

TEST_F(PoolSampleTest, DestroyedPooledObjectsAreDroppedNotHandedOut) {
  ReleaseSpace();
  Frames(25, 0.1f);
  ASSERT_EQ(Pool<PoolObjectMono>::Count(), 1u);
  engine->Destroy(&Copies()[0]->GetSceneObject());
  // The frame lets the destruction finish before the pool is counted.
  Frames(1);
  EXPECT_EQ(Pool<PoolObjectMono>::Count(), 0u);
  ReleaseSpace();  // a fresh copy instead of a dangling one
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_TRUE(Copies()[0]->GetSceneObject().ActiveSelf());
}

TEST_F(PoolSampleTest, DestroyingTheControllerClearsThePool) {
  ReleaseSpace();
  Frames(25, 0.1f);
  ASSERT_EQ(Pool<PoolObjectMono>::Count(), 1u);
  engine->Destroy(&controller->GetSceneObject());
  Frames(1);
  EXPECT_EQ(Pool<PoolObjectMono>::Count(), 0u);
}

}  // namespace
