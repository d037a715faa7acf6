// The typed store: its operations over all seven types, and the auto-save worker's protocol.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <memory>
#include <string>

#include "engine/log.h"
#include "persistence/save_file_format.h"
#include "persistence/savable_api.h"
#include "persistence/savable_api_utils.h"
#include "tests/persistence/memory_file_interface.h"

using persistence::DataSource;
using persistence::SavableAPI;
using persistence::SavableAPIUtils;
using persistence::SavableContext;
using persistence::SavableThread;
namespace save_file = persistence::save_file;

namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 10s;  // an upper bound for the worker, never reached when things work
const std::string kPath = "/saves/store.bin";

class StoreTest : public ::testing::Test {
 protected:
  // The constructor loads kPath, so a test has to plant its file and set its faults before calling
  // this.
  std::unique_ptr<SavableAPI> Open(std::chrono::milliseconds poll = SavableThread::kPollInterval) {
    return std::make_unique<SavableAPI>(SavableContext{kPath}, file, poll);
  }
  // Decodes the bytes last written, not the store's memory. Call it after WaitUntilSaved, or it
  // may show an older state.
  DataSource OnDisk() const { return save_file::Decode(file->ReadBytes(kPath), DataSource{}); }

  // Built with the fixture, before any store opens, so warnings logged during loading are captured
  // too.
  engine::LogCapture log;
  std::shared_ptr<MemoryFileInterface> file = std::make_shared<MemoryFileInterface>();
};

// One row per value type, so every case runs over all seven with the same code.
#define FR_STORE_TYPE(Name, Type, Field, CountField, A, B)                                             \
  struct Name {                                                                                        \
    using T = Type;                                                                                    \
    static constexpr const char* kName = #Name;                                                        \
    static void Save(SavableAPI& s, uint16_t id, T v) { s.Save##Name(id, v); }                         \
    static auto Get(SavableAPI& s, uint16_t id, T d) { return s.Get##Name(id, d); }                    \
    static void Delete(SavableAPI& s, uint16_t id) { s.Delete##Name(id); }                             \
    static const std::vector<T>& Values(const DataSource& d) { return d.Field##s; }                    \
    static const std::vector<uint16_t>& Ids(const DataSource& d) { return d.Field##Ids; }              \
    static uint16_t Count(const DataSource& d) { return d.CountField; }                                \
    static T First() { return A; }                                                                     \
    static T Second() { return B; }                                                                    \
  };
// Field is pasted into the array names (Int gives Ints and IntIds), but the count is passed whole
// because its names are irregular: CountInts, yet CountLong. A and B must differ, since the tests
// tell by value which save won.
FR_STORE_TYPE(Int, int32_t, Int, CountInts, -7, 2147483647)
FR_STORE_TYPE(UInt, uint32_t, UInt, CountUInts, 7u, 4294967295u)
FR_STORE_TYPE(Long, int64_t, Long, CountLong, -7, INT64_MIN)
FR_STORE_TYPE(ULong, uint64_t, ULong, CountULong, 7u, UINT64_MAX)
FR_STORE_TYPE(Float, float, Float, CountFloat, 0.25f, -1e30f)
FR_STORE_TYPE(Double, double, Double, CountDouble, 0.25, -1e300)
FR_STORE_TYPE(String, std::string, String, CountString, "seven", "\xe2\x9c\x93 eight")
#undef FR_STORE_TYPE

template <class Row>
class StoreTypesTest : public StoreTest {};
using Rows = ::testing::Types<Int, UInt, Long, ULong, Float, Double, String>;
TYPED_TEST_SUITE(StoreTypesTest, Rows);

TYPED_TEST(StoreTypesTest, SaveReplacesInPlaceAndDeleteKeepsOrder) {
  using R = TypeParam;
  // The fixture's base depends on the template parameter, so its members are found only through
  // this->.
  auto store = this->Open();
  R::Save(*store, 1, R::First());
  R::Save(*store, 2, R::First());
  R::Save(*store, 3, R::First());
  R::Save(*store, 2, R::Second());  // in place: id 2 stays second
  DataSource d = store->DataSource();
  EXPECT_EQ(R::Ids(d), (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(R::Values(d)[1], R::Second());
  EXPECT_EQ(R::Count(d), 3);

  R::Delete(*store, 2);
  R::Save(*store, 2, R::First());  // saved again: appended at the end
  d = store->DataSource();
  EXPECT_EQ(R::Ids(d), (std::vector<uint16_t>{1, 3, 2}));
  EXPECT_EQ(R::Values(d).size(), 3u);
  // Four saves, one delete and one more save make 6: a replacing save counts like an inserting
  // one.
  EXPECT_EQ(store->SavedTimes(), 6u);

  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  const DataSource disk = this->OnDisk();
  EXPECT_EQ(R::Ids(disk), (std::vector<uint16_t>{1, 3, 2}));
  EXPECT_EQ(R::Values(disk), R::Values(d));
}

TYPED_TEST(StoreTypesTest, GetInsertsItsDefaultWithoutMovingTheCounter) {
  using R = TypeParam;
  auto store = this->Open();
  EXPECT_EQ(R::Get(*store, 4, R::First()), R::First());
  EXPECT_EQ(R::Get(*store, 4, R::Second()), R::First());  // the first default was stored
  // The worker writes when this counter moves, so a default stored by a Get does not cause a write
  // by itself.
  EXPECT_EQ(store->SavedTimes(), 0u);
  EXPECT_EQ(R::Ids(store->DataSource()), std::vector<uint16_t>{4});
}

TYPED_TEST(StoreTypesTest, DeletingAMissingIdChangesNothingButStillCountsAndWrites) {
  using R = TypeParam;
  auto store = this->Open();
  R::Save(*store, 1, R::First());
  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  // Taken once the first save is on disk, so the one further write expected below can only come
  // from the delete.
  const int writes = this->file->Writes();
  R::Delete(*store, 9);
  EXPECT_EQ(store->SavedTimes(), 2u);
  EXPECT_EQ(R::Ids(store->DataSource()), std::vector<uint16_t>{1});
  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  EXPECT_EQ(this->file->Writes(), writes + 1);
}

TEST_F(StoreTest, TypesAreSeparateIdSpaces) {
  auto store = Open();
  store->SaveInt(3, 30);
  store->SaveString(3, "three");
  store->SaveDouble(3, 0.3);
  EXPECT_EQ(store->GetInt(3), 30);
  EXPECT_EQ(store->GetString(3), "three");
  EXPECT_EQ(store->GetDouble(3), 0.3);
  // Id 3 is taken in three other types but absent among the longs, so the default comes back.
  EXPECT_EQ(store->GetLong(3, -1), -1);
}

TEST_F(StoreTest, GetFloatWidensTheStoredSingle) {
  auto store = Open();
  // 0.1f has no exact binary form; widened to double it reads 0.10000000149011612, not 0.1. The
  // second Get passes no default and still finds the stored value.
  EXPECT_EQ(store->GetFloat(1, 0.1f), 0.10000000149011612);
  EXPECT_EQ(store->GetFloat(1), 0.10000000149011612);
}

TEST_F(StoreTest, AbsentTextIsStoredAsEmptyAndLaterWritesSucceed) {
  auto store = Open();
  // A std::string must not be built from a null pointer, so the store has to turn null into empty
  // text first.
  store->SaveString(1, static_cast<const char*>(nullptr));
  EXPECT_EQ(store->GetString(2, static_cast<const char*>(nullptr)), "");
  store->SaveString(3, "after");
  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  // Id 2 was never saved explicitly: its empty text is the default that GetString stored.
  EXPECT_EQ(OnDisk().Strings, (std::vector<std::string>{"", "", "after"}));
}

TEST_F(StoreTest, IdsOfStringAreASnapshot) {
  auto store = Open();
  store->SaveString(5, "a");
  store->SaveString(6, "b");
  const std::vector<uint16_t> ids = store->GetAllIdsOfString();
  store->DeleteString(5);
  store->SaveString(7, "c");
  EXPECT_EQ(ids, (std::vector<uint16_t>{5, 6}));
  EXPECT_EQ(store->GetAllIdsOfString(), (std::vector<uint16_t>{6, 7}));
}

TEST_F(StoreTest, LoadsTheFileAndDuplicateIdsActOnFirstForGetAndSaveLastForDelete) {
  DataSource d;
  d.CountInts = 3;
  // Id 3 sits at index 0 and index 2. Get and Save use index 0, turning {1, 2, 3} into {9, 2, 3};
  // Delete removes index 2, leaving {9, 2}, so id 3 is still present after one delete.
  d.IntIds = {3, 4, 3};
  d.Ints = {1, 2, 3};
  file->Put(kPath, save_file::Encode(d));
  auto store = Open();
  EXPECT_EQ(store->GetInt(3), 1);
  store->SaveInt(3, 9);
  EXPECT_EQ(store->DataSource().Ints, (std::vector<int32_t>{9, 2, 3}));
  store->DeleteInt(3);
  EXPECT_EQ(store->DataSource().IntIds, (std::vector<uint16_t>{3, 4}));
  EXPECT_EQ(store->DataSource().Ints, (std::vector<int32_t>{9, 2}));
  EXPECT_EQ(store->DataSource().CountInts, 2);
}

TEST_F(StoreTest, GetsAloneNeverWriteAndTheirDefaultsGoWithTheNextChange) {
  auto store = Open();
  store->GetInt(4, 10);
  store->GetString(1, "x");
  const uint64_t passes = store->WorkerPasses();
  // One pass may already have been under way when the count was read. Waiting for two makes sure
  // that at least one ran entirely after the Gets.
  ASSERT_TRUE(store->WaitForWorkerPasses(passes + 2, kWait));
  EXPECT_EQ(file->Writes(), 0);
  EXPECT_FALSE(file->Has(kPath));

  // A change in one type writes the whole record, so the int and string defaults reach the file
  // along with it.
  store->SaveUInt(2, 5);
  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  const DataSource disk = OnDisk();
  EXPECT_EQ(disk.Ints, std::vector<int32_t>{10});
  EXPECT_EQ(disk.Strings, std::vector<std::string>{"x"});
  EXPECT_EQ(disk.UInts, std::vector<uint32_t>{5});
}

TEST_F(StoreTest, FailedWritesAreRetriedWithoutNewChanges) {
  file->FailNextWrites(3);
  auto store = Open();
  store->SaveInt(1, 1);
  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  // Three failed attempts plus the one that succeeds. The counter moved only once, so the worker
  // must remember that a write is still owed.
  EXPECT_EQ(file->Attempts(), 4);
  EXPECT_EQ(file->Writes(), 1);
  EXPECT_EQ(OnDisk().Ints, std::vector<int32_t>{1});
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);  // one line per run of failures
}

TEST_F(StoreTest, UndecodableFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::vector<uint8_t> broken = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0x09, 'a'};
  file->Put(kPath, broken);
  auto store = Open();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "could not be decoded"));
  EXPECT_EQ(store->DataSource().CountString, 0);
  EXPECT_EQ(file->ReadBytes(kPath + ".corrupt-1"), broken);
  EXPECT_FALSE(file->Has(kPath));
  store->SaveInt(1, 1);
  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  EXPECT_EQ(OnDisk().Ints, std::vector<int32_t>{1});
  // The new store's own write must leave the copy set aside untouched.
  EXPECT_EQ(file->ReadBytes(kPath + ".corrupt-1"), broken);
}

TEST_F(StoreTest, UnreadableFileIsSetAsideBeforeTheEmptyStoreWrites) {
  // A valid encoding, so it is the read that fails here and not the decoding.
  const std::vector<uint8_t> kept = save_file::Encode(DataSource{});
  file->Put(kPath, kept);
  file->FailReads(true);
  auto store = Open();
  // Reads fail only while the store loads; OnDisk and the last check need them to work again.
  file->FailReads(false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "could not be read"));
  EXPECT_FALSE(file->Has(kPath));
  store->SaveInt(1, 1);
  ASSERT_TRUE(store->WaitUntilSaved(kWait));
  EXPECT_EQ(OnDisk().Ints, std::vector<int32_t>{1});
  EXPECT_EQ(file->ReadBytes(kPath + ".corrupt-1"), kept);
}

TEST_F(StoreTest, ChangesAfterTheWorkersLastReadAreNotWrittenOnDispose) {
  auto store = Open(std::chrono::hours(1));  // one pass at start, then a long sleep
  // Without this wait the first pass could run after the save and write it, and the test would
  // depend on timing.
  ASSERT_TRUE(store->WaitForWorkerPasses(1, kWait));
  store->SaveInt(1, 1);
  store->Dispose();
  EXPECT_FALSE(store->WaitUntilSaved(kWait));  // returns at once: the worker is stopped
  // Destroyed before the count is checked, so a write made by the destructor would show up as
  // well.
  store.reset();
  EXPECT_EQ(file->Writes(), 0);
}

TEST_F(StoreTest, FullTypeRefusesANewIdButStillReplaces) {
  DataSource d;
  d.CountInts = SavableAPIUtils::kMaxEntries;
  // Fills ids 0 to kMaxEntries - 1. The test relies on 65535 not being among them, so that saving
  // it needs a new entry, while id 0 exists and can be replaced without growing the count.
  for (uint32_t i = 0; i < SavableAPIUtils::kMaxEntries; ++i) {
    d.IntIds.push_back(static_cast<uint16_t>(i));
    d.Ints.push_back(static_cast<int32_t>(i));
  }
  file->Put(kPath, save_file::Encode(d));
  auto store = Open();
  store->SaveInt(65535, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no room for id 65535"));
  store->SaveInt(0, -1);
  EXPECT_EQ(store->GetInt(0), -1);
  EXPECT_EQ(store->DataSource().CountInts, SavableAPIUtils::kMaxEntries);
}

}  // namespace
