// The behaviour every store shares, run against the desktop's file store and the test double.
#include <gtest/gtest.h>

#include <memory>

#include "platform/file_store.h"
#include "platform/memory_store.h"
#include "temp_dir.h"

namespace latchkey {
namespace {

using nlohmann::json;

// A service and a way to bring it back as a new start of the app would find it.
class StoreWorld {
 public:
  // The fixture owns its world through a pointer to this base, so the virtual destructor is what
  // lets the derived world clean up its members.
  virtual ~StoreWorld() = default;
  virtual StoreService& service() = 0;
  virtual void restart() = 0;
};

class FileWorld : public StoreWorld {
 public:
  // dir_ and log_ are already built when the body runs, and the call reaches this class's own
  // restart(), so service_ is set before any test asks for it.
  FileWorld() { restart(); }
  StoreService& service() override { return *service_; }
  void restart() override {
    // The old service is destroyed before its successor is built, so the new one reads only what
    // was left in the directory. References into the old service must not be used afterwards,
    // which is why tests call open() again.
    service_.reset();
    service_ = std::make_unique<FileStoreService>(dir_.path(), log_);
  }

 private:
  test::TempDir dir_;
  DebugLog log_;
  // Declared last so that it is destroyed first, while the directory and the log it was given
  // still exist.
  std::unique_ptr<FileStoreService> service_;
};

class MemoryWorld : public StoreWorld {
 public:
  StoreService& service() override { return service_; }
  void restart() override { service_.restart(); }

 private:
  MemoryStoreService service_;
};

using WorldFactory = std::unique_ptr<StoreWorld> (*)();

class LocalStoreContract : public testing::TestWithParam<WorldFactory> {
 protected:
  // GetParam() yields the factory and the second pair of parentheses calls it. Each test has its
  // own fixture object, so each starts with a fresh world.
  std::unique_ptr<StoreWorld> world = GetParam()();
  LocalStore& open(std::string_view name) { return world->service().open(name); }
};

// A record shaped like a level's save: mixed lists with the "" at index 0, nesting, booleans.
json levelRecord(int score) {
  // The outer braces become an object because every entry is a pair that starts with a string.
  // json::array states outright that the inner lists are lists, whatever their shape.
  return {{"GME_ARRAY", json::array({"", 4, 9})},
          {"HIT_ID_ARR", json::array({"", 0, 1, 1, 0})},
          {"OBJECTTAKE_ARR", json::array({"", json::array({"", 1}), json::array({"", 0})})},
          {"GME_STARTED", true},
          {"SameCount", 0.5},
          {"Score", score}};
}

void writeRecord(LocalStore& s, const json& record) {
  for (const auto& [k, v] : record.items()) s.write(k, v);
}

TEST_P(LocalStoreContract, NewStoreIsEmptyAndHasNoKeys) {
  LocalStore& s = open("key1");
  EXPECT_EQ(s.size(), 0u);
  EXPECT_EQ(s.read("Score"), std::nullopt);
}

TEST_P(LocalStoreContract, OpeningTheSameNameGivesTheSameStore) {
  LocalStore& a = open("key1");
  a.write("Score", 7);
  // Addresses are compared, not contents: a second open() must return the very same object, or two
  // callers would hold diverging copies.
  EXPECT_EQ(&open("key1"), &a);
  EXPECT_NE(&open("key2"), &a);
  EXPECT_EQ(open("key2").size(), 0u);
}

TEST_P(LocalStoreContract, FlushedRecordComesBackValueForValueAfterRestart) {
  writeRecord(open("key2"), levelRecord(1234));
  ASSERT_TRUE(open("key2").flush());
  world->restart();
  LocalStore& s = open("key2");
  json expected = levelRecord(1234);
  // The loop below would miss a surplus key, so the sizes are compared as well.
  EXPECT_EQ(s.size(), expected.size());
  for (const auto& [k, v] : expected.items()) EXPECT_EQ(s.read(k), v) << k;
  EXPECT_EQ(open("key1").size(), 0u);
}

TEST_P(LocalStoreContract, WritesWithoutFlushAreLostOnRestart) {
  LocalStore& s = open("key1");
  writeRecord(s, levelRecord(1));
  ASSERT_TRUE(s.flush());
  s.write("Score", 99);
  EXPECT_EQ(s.read("Score"), json(99));  // visible at once in memory
  world->restart();
  // The flushed 1 returns; the 99 existed only in memory.
  EXPECT_EQ(open("key1").read("Score"), json(1));
}

TEST_P(LocalStoreContract, ClearThenFlushLeavesAnEmptyStore) {
  LocalStore& s = open("key3");
  writeRecord(s, levelRecord(5));
  ASSERT_TRUE(s.flush());
  s.clear();
  EXPECT_EQ(s.size(), 0u);
  // clear() empties the memory only, so without this second flush the earlier record would come
  // back after the restart.
  ASSERT_TRUE(s.flush());
  world->restart();
  EXPECT_EQ(open("key3").size(), 0u);
}

TEST_P(LocalStoreContract, ASaveOverARecordReplacesEveryKey) {
  LocalStore& s = open("key1");
  s.write("old", 1);
  ASSERT_TRUE(s.flush());
  // Writing "new" leaves other keys alone, so it is this call that keeps "old" out of the next
  // flush.
  s.clear();
  s.write("new", 2);
  ASSERT_TRUE(s.flush());
  world->restart();
  EXPECT_EQ(open("key1").read("old"), std::nullopt);
  EXPECT_EQ(open("key1").read("new"), json(2));
}

TEST_P(LocalStoreContract, NamesThatAreNotPlainNeverReachTheDevice) {
  // Such names still open a store that works in memory; the refusal shows only when flush()
  // returns false.
  for (std::string_view bad : {"../key1", "a/b", "", ".", "key 1", "k\n"}) {
    LocalStore& s = open(bad);
    s.write("Score", 3);
    EXPECT_EQ(s.read("Score"), json(3)) << bad;  // the game plays on with it
    EXPECT_FALSE(s.flush()) << bad;
  }
}

// The + turns each lambda into a plain function pointer, the type WorldFactory names.
INSTANTIATE_TEST_SUITE_P(
    Stores, LocalStoreContract,
    testing::Values(
        +[]() -> std::unique_ptr<StoreWorld> { return std::make_unique<FileWorld>(); },
        +[]() -> std::unique_ptr<StoreWorld> { return std::make_unique<MemoryWorld>(); }),
    [](const testing::TestParamInfo<WorldFactory>& info) {
      // The suffix goes by position, so it must follow the order of the factories above.
      return info.index == 0 ? std::string("File") : std::string("Memory");
    });

TEST(MemoryStore, AFailedFlushKeepsTheStoredRecordAndTheContent) {
  MemoryStoreService stores;
  MemoryStore& s = stores.store("key1");
  s.write("Score", 1);
  ASSERT_TRUE(s.flush());
  stores.failFlushes(true);
  s.write("Score", 2);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.read("Score"), json(2));
  // After the failed flush the two sides differ: memory holds 2 and the stored record still holds
  // 1.
  EXPECT_EQ(s.stored(), json({{"Score", 1}}));
  // Also for stores opened after the switch.
  EXPECT_FALSE(stores.open("key2").flush());
}

}  // namespace
}  // namespace latchkey
