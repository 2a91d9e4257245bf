// The desktop's file stores: where they live, what happens when saving fails, and what happens to
// a file that does not hold a record.
#include "platform/file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/data_dir.h"
#include "platform/data_dir_lock.h"
#include "temp_dir.h"

namespace latchkey {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The error code makes a folder that cannot be opened give an empty list instead of an exception.
// Names are sorted because a directory is read in no fixed order.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Finds files set aside when a store was opened. Those set aside by setAside() have "refused-" in
// their name and do not match.
std::vector<fs::path> asideFiles(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> out;
  for (const auto& f : filesIn(dir))
    if (f.starts_with(name + ".json.bad-")) out.push_back(dir / f);
  return out;
}

// The first variable counts only when it holds an absolute path. Unset, empty and relative values
// all fall back to .local/share under the home folder.
TEST(DataDir, FollowsTheBaseDirectoryConvention) {
  struct Case {
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"/data", "/home/p", "/data/latchkey"},
           {nullptr, "/home/p", "/home/p/.local/share/latchkey"},
           {"", "/home/p", "/home/p/.local/share/latchkey"},
           {"relative/dir", "/home/p", "/home/p/.local/share/latchkey"},
       })
    EXPECT_EQ(dataDirFor(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
}

// One game per data folder. The lock is taken without waiting, and whoever holds it clears away
// the temporary files of saves cut short, but nothing else.
TEST(DataDirLock, OneHolderAtATimeAndTheHolderRemovesWhatCutShortSavesLeft) {
  test::TempDir tmp;
  fs::path dir = tmp / "data";
  std::string error;
  std::vector<std::string> removed;
  {
    // Lives until the end of the inner block, where its destruction lets go of the lock.
    DataDirLock first = DataDirLock::acquire(dir, removed, error);
    EXPECT_EQ(first.result(), DataDirLock::Result::Held) << error;
    // Refused at once although the same process asks, so two holders inside one program are kept
    // apart as well.
    DataDirLock second = DataDirLock::acquire(dir, removed, error);
    EXPECT_EQ(second.result(), DataDirLock::Result::Busy);
    // Written while the lock is held, so it is the next holder that finds them.
    for (const char* name : {"key1.json", "key1.json.tmp", "key2.json.tmp-a1B2c3",
                             "key1.json.bad-20240611-101010", "notes.tmp.txt"})
      test::spit(dir / name, name);
  }
  DataDirLock again = DataDirLock::acquire(dir, removed, error);
  EXPECT_EQ(again.result(), DataDirLock::Result::Held) << "let go with its holder";
  std::sort(removed.begin(), removed.end());
  // A name ending in ".tmp", or in ".tmp-" and some letters, is a leftover of a save. In
  // "notes.tmp.txt" the ".tmp" stands in the middle, so that file stays, as do the record, the
  // file set aside and the lock file.
  EXPECT_EQ(removed, (std::vector<std::string>{(dir / "key1.json.tmp").string(),
                                               (dir / "key2.json.tmp-a1B2c3").string()}));
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"key1.json", "key1.json.bad-20240611-101010",
                                                    "latchkey.lock", "notes.tmp.txt"}));
}

TEST(FileStoreService, CreatesItsFolderAndKeepsOneJsonFilePerStore) {
  test::TempDir tmp;
  DebugLog log;
  // Neither "a" nor "b" exists yet, so the missing parents have to be made too.
  FileStoreService stores(tmp / "a/b/latchkey", log);
  ASSERT_TRUE(fs::is_directory(tmp / "a/b/latchkey"));
  LocalStore& s = stores.open("key1");
  s.write("GME_ARRAY", json::array({"", 3}));
  ASSERT_TRUE(s.flush());
  // The exact list also shows that a finished save leaves no temporary file behind.
  EXPECT_EQ(filesIn(stores.dir()), std::vector<std::string>{"key1.json"});
  EXPECT_EQ(json::parse(test::slurp(stores.dir() / "key1.json")),
            json({{"GME_ARRAY", json::array({"", 3})}}));
  EXPECT_TRUE(log.lines().empty());
}

TEST(FileStoreService, KeysKeepTheOrderTheyWereWrittenInOnDiskAndAfterReopening) {
  test::TempDir tmp;
  DebugLog log;
  // Deliberately not in alphabetical order: a store that sorted its keys would put "A" first and
  // fail.
  std::vector<std::string> order = {"SameCount", "SAME_HIT_ARR", "GME_TOPCOUNT", "Score", "A"};
  {
    // The first service is gone before the folder is opened again, so the second one has to take
    // the order from the file.
    FileStoreService stores(tmp / "d", log);
    LocalStore& s = stores.open("key2");
    for (const auto& k : order) s.write(k, 1);
    ASSERT_TRUE(s.flush());
  }
  std::string text = test::slurp(tmp / "d/key2.json");
  std::size_t at = 0;
  for (const auto& k : order) {
    // The search starts at the place of the key before, so a key that stands too early in the text
    // is not found.
    std::size_t found = text.find("\"" + k + "\"", at);
    ASSERT_NE(found, std::string::npos) << k << " out of order in " << text;
    at = found;
  }
  FileStoreService again(tmp / "d", log);
  LocalStore& s = again.open("key2");
  s.write("Score", 2);  // rewriting a key keeps its place
  ASSERT_TRUE(s.flush());
  EXPECT_LT(test::slurp(tmp / "d/key2.json").find("\"GME_TOPCOUNT\""),
            test::slurp(tmp / "d/key2.json").find("\"Score\""));
}

TEST(FileStoreService, AFolderThatCannotBeCreatedIsLoggedAndPlayGoesOn) {
  test::TempDir tmp;
  // A plain file stands where the parent folder would have to be, so no folder can be made below
  // it.
  test::spit(tmp / "file", "x");
  DebugLog log;
  FileStoreService stores(tmp / "file/latchkey", log);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains((tmp / "file/latchkey").string()));
  // The store still works in memory: saving reports failure, but the value written can be read
  // back.
  LocalStore& s = stores.open("key1");
  s.write("Score", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.read("Score"), json(1));
}

TEST(FileStoreService, AFolderRemovedWhileRunningIsMadeAgainOnSave) {
  test::TempDir tmp;
  DebugLog log;
  FileStoreService stores(tmp / "data", log);
  LocalStore& s = stores.open("key1");
  // The folder goes after the store was opened, so it is the save that must make it again, not the
  // service's constructor.
  fs::remove_all(tmp / "data");
  s.write("Score", 1);
  EXPECT_TRUE(s.flush());
  EXPECT_TRUE(fs::exists(tmp / "data/key1.json"));
}

TEST(FileStoreService, RejectsNamesThatAreNotPlainWithOneLineEach) {
  test::TempDir tmp;
  DebugLog log;
  FileStoreService stores(tmp.path() / "data", log);
  // A way up out of the folder, an absolute path, a dot and a line break, one name for each.
  for (std::string_view bad : {"../escape", "/etc/passwd", "a.b", "key\n1"}) {
    std::size_t before = log.lines().size();
    // The same name is opened twice and a save is tried, yet just one line may be added to the
    // log.
    stores.open(bad).write("x", 1);
    EXPECT_FALSE(stores.open(bad).flush());
    EXPECT_EQ(log.lines().size(), before + 1) << bad;
    EXPECT_NE(log.lines().back().find("not a valid store name"), std::string::npos);
    // The name "key\n1" must not split its own message into two lines.
    EXPECT_EQ(log.lines().back().find('\n'), std::string::npos);
  }
  EXPECT_TRUE(filesIn(tmp / "data").empty());
  // The parent folder is listed too, because "../escape" would have put its file there.
  EXPECT_EQ(filesIn(tmp.path()), std::vector<std::string>{"data"});
}

// Saving fails in different ways; every time the previous record stays on disk, the game's data
// stays in memory, one line says why, and the next save after the fault clears works.
class FlushFault : public testing::Test {
 public:
  // Replaces two of the system's file calls with ones that can be made to fail, then saves a good
  // record while both switches are off. Those bytes are what the tests compare the file with after
  // a failed save.
  void SetUp() override {
    FileOps ops = FileOps::system();
    // The switches are read at each call, so a test can turn a fault on and off after the service
    // has been built.
    ops.write = [this](int fd, const void* data, std::size_t n) -> ssize_t {
      if (!diskFull) return ::write(fd, data, n);
      // Like a real full disk: some bytes go in, then the rest is refused.
      if (n > 1 && ::write(fd, data, n / 2) > 0) return static_cast<ssize_t>(n / 2);
      // Reached when one byte is left. For a caller that goes on with the rest, 10 bytes go in as
      // 5, 2, 1 and 1, and the tenth is refused.
      errno = ENOSPC;
      return -1;
    };
    // Here the bytes have been written, but they are not known to be on the disk, so the save must
    // still count as failed.
    ops.fsync = [this](int fd) {
      if (!ioError) return ::fsync(fd);
      errno = EIO;
      return -1;
    };
    stores = std::make_unique<FileStoreService>(tmp / "data", log, ops);
    LocalStore& s = stores->open("key1");
    s.write("Score", 100);
    s.write("HIT_ID_ARR", json::array({"", 1, 0}));
    ASSERT_TRUE(s.flush());
    oldBytes = test::slurp(file());
  }
  fs::path dir() const { return tmp / "data"; }
  fs::path file() const { return dir() / "key1.json"; }
  // Whether root's override lets it write anyway, which makes the read-only case untestable.
  bool canStillWrite() const {
    std::string probe = (dir() / "probe").string();
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }

  // Declared before the service, as is the log, so that both outlive it: members are destroyed in
  // reverse order.
  test::TempDir tmp;
  DebugLog log;
  std::unique_ptr<FileStoreService> stores;
  std::string oldBytes;
  bool diskFull = false;
  bool ioError = false;
};

struct Fault {
  const char* name;
  const char* logged;                      // part of the one log line
  // Takes the fixture as an argument, so the table can switch its flags or change its folder.
  std::function<bool(FlushFault&)> cause;  // false: this fault cannot be made here
  std::function<void(FlushFault&)> clear;
};

// The faults run one after another on the same store, and each starts from the record that the
// round before saved once its fault was cleared.
TEST_F(FlushFault, EachKeepsThePreviousRecordAndTheGameData) {
  const Fault faults[] = {
      {"disk full", "No space left on device", [](FlushFault& f) { return f.diskFull = true; },
       [](FlushFault& f) { f.diskFull = false; }},
      {"sync fails", "Input/output error", [](FlushFault& f) { return f.ioError = true; },
       [](FlushFault& f) { f.ioError = false; }},
      {"folder read-only", "Permission denied",
       [](FlushFault& f) {
         // The folder can still be entered and read, but no file can be created in it. For root
         // that does not hold, which is why the result is probed.
         fs::permissions(f.dir(), fs::perms::owner_read | fs::perms::owner_exec);
         return !f.canStillWrite();
       },
       [](FlushFault& f) { fs::permissions(f.dir(), fs::perms::owner_all); }},
      {"folder replaced by a file", "Not a directory",
       [](FlushFault& f) {
         // The record moves away with its folder, and a file takes the folder's name, so any path
         // below it fails with "Not a directory".
         fs::rename(f.dir(), f.tmp / "moved");
         test::spit(f.dir(), "not a folder");
         return true;
       },
       [](FlushFault& f) {
         fs::remove(f.dir());
         // Brings back the original folder, so the old record can be compared afterwards.
         fs::rename(f.tmp / "moved", f.dir());
       }},
  };
  LocalStore& s = stores->open("key1");
  int score = 100;
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    bool caused = fault.cause(*this);
    if (!caused) {
      // Even a fault that had no effect is undone, or the folder would keep its changed
      // permissions for the next round.
      fault.clear(*this);
      std::cout << "note: " << fault.name
                << " cannot be caused as this user, who may write anyway\n";
      continue;
    }
    // A new number each round, 101 for the first fault, so the record on disk and the data in
    // memory can be told apart.
    s.write("Score", ++score);
    std::size_t before = log.lines().size();
    // Starts as true, so a flush() that throws fails the next check as well instead of passing for
    // a reported failure.
    bool flushed = true;
    EXPECT_NO_THROW(flushed = s.flush());
    EXPECT_FALSE(flushed);
    ASSERT_EQ(log.lines().size(), before + 1);
    EXPECT_NE(log.lines().back().find("store key1: not saved"), std::string::npos);
    EXPECT_NE(log.lines().back().find(fault.logged), std::string::npos) << log.lines().back();
    EXPECT_EQ(s.read("Score"), json(score));
    // Cleared before the file is read, because with the folder replaced the record cannot be
    // reached at its own path.
    fault.clear(*this);
    EXPECT_EQ(test::slurp(file()), oldBytes);
    EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"key1.json"});  // no temporary left

    // Nothing is written in between: the data from the failed save must still be waiting to be
    // saved.
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(json::parse(test::slurp(file()))["Score"], json(score));
    oldBytes = test::slurp(file());
  }
}

// Files that do not hold a record: each is kept under a new name, logged once, and the store
// starts empty; the next save writes a fresh record beside the kept file.
TEST(FileStoreOpen, AFileWithoutAValidRecordIsMovedAsideNotLost) {
  struct Case {
    const char* name;
    // A std::string, because the binary case holds a zero byte that would end a C string; its
    // length of 4 is given for the same reason.
    std::string bytes;
    const char* why;
  };
  const Case cases[] = {
      {"cut off mid-record", R"({"Score": 12, "HIT_ID_ARR": ["", 1)", "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"binary garbage", std::string("\xff\xfe\0\x01", 4), "not valid JSON"},
      {"a list, not a record", R"(["", 1, 2])", "not an object"},
      {"a bare number", "42", "not an object"},
      {"a bare text", R"("key1")", "not an object"},
      {"null", "null", "not an object"},
      // Code that walks a document recurses once per level: this deep it would run out of stack.
      {"nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']'),
       "nested deeper than"},
      {"a record key nested 60,000 deep",
       R"({"Score": 12, "HIT_ID_ARR": )" + std::string(60000, '[') + std::string(60000, ']') + "}",
       "nested deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir tmp;
    test::spit(tmp / "key1.json", c.bytes);
    DebugLog log;
    FileStoreService stores(tmp.path(), log);
    LocalStore* s = nullptr;
    EXPECT_NO_THROW(s = &stores.open("key1"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), 0u);
    auto aside = asideFiles(tmp.path(), "key1");
    // Exactly one file, so the bad record was neither lost nor copied twice.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::slurp(aside[0]), c.bytes);
    ASSERT_EQ(log.lines().size(), 1u);
    // The one line must name the file, the place it was moved to and the reason, so that a player
    // can find the old record.
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find((tmp / "key1.json").string()), std::string::npos) << line;
    EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.why), std::string::npos) << line;

    s->write("Score", 1);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(json::parse(test::slurp(tmp / "key1.json")), json({{"Score", 1}}));
    // Checked again after the save, which must not touch the file set aside.
    EXPECT_EQ(test::slurp(aside[0]), c.bytes);
  }
}

TEST(FileStoreOpen, SomethingElseInTheFilesPlaceIsMovedAsideWithoutStalling) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    // Looks at what was moved: the folder must still have its contents, and the pipe must still be
    // a pipe.
    std::function<bool(const fs::path&)> kept;
  };
  const Case cases[] = {
      {"a folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         test::spit(p / "inside", "keep me");
       },
       [](const fs::path& p) { return test::slurp(p / "inside") == "keep me"; }},
      // Reading a pipe with no writer would wait forever.
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       [](const fs::path& p) { return fs::is_fifo(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir tmp;
    c.make(tmp / "key2.json");
    DebugLog log;
    FileStoreService stores(tmp.path(), log);
    EXPECT_EQ(stores.open("key2").size(), 0u);
    auto aside = asideFiles(tmp.path(), "key2");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(c.kept(aside[0]));
    EXPECT_TRUE(log.contains("cannot be read"));
    // Nothing was written to the store, but saving it must still succeed and put a regular file
    // where the folder or pipe was.
    EXPECT_TRUE(stores.open("key2").flush());
    EXPECT_TRUE(fs::is_regular_file(tmp / "key2.json"));
  }
}

TEST(FileStoreOpen, BadFilesSetAsideInTheSameSecondAreAllKept) {
  test::TempDir tmp;
  // None of the three texts is valid JSON, so each round sets one file aside. The rounds are quick
  // enough to fall in one second, where a name made from the time alone would overwrite the file
  // before it.
  for (std::string bytes : {"first", "second", "third"}) {
    test::spit(tmp / "key3.json", bytes);
    DebugLog log;
    FileStoreService stores(tmp.path(), log);
    EXPECT_EQ(stores.open("key3").size(), 0u);
  }
  std::vector<std::string> kept;
  for (const auto& p : asideFiles(tmp.path(), "key3")) kept.push_back(test::slurp(p));
  // Sorted by content, so the test does not depend on how names are kept apart within a second.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
}

// A record its reader refused: moved aside as it lies on disk (not as the store would write it
// again), each refusal under a new name, and the store starts empty.
TEST(FileStoreSetAside, EachRefusedRecordIsKeptByteForByteUnderANameOfItsOwn) {
  test::TempDir tmp;
  // Both are valid JSON but would change if written out again: the spacing would go, 1.50e3 would
  // be spelt differently, and 18446744073709551616 is one more than 64 bits can hold.
  const std::vector<std::string> records = {
      R"({"Score":  1.50e3, "TIMECNT": 18446744073709551616})",
      R"({ "Score": 12,   "HIT_ID_ARR": ["", 1] })",
  };
  for (const std::string& bytes : records) {
    test::spit(tmp / "key1.json", bytes);
    DebugLog log;
    FileStoreService stores(tmp.path(), log);
    LocalStore& s = stores.open("key1");
    // The store itself accepts the record. Refusing it is up to the code that reads it, which then
    // calls setAside().
    ASSERT_GT(s.size(), 0u);
    std::string where;
    // Fills in the path of the kept file, which the next lines read back.
    ASSERT_TRUE(s.setAside(where));
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(test::slurp(where), bytes);
    // The record is moved, not copied, so it is not found again at the next start.
    EXPECT_FALSE(fs::exists(tmp / "key1.json"));
    s.write("Score", 1);
    EXPECT_TRUE(s.flush()) << "a fresh record is saved beside the kept one";
  }
  std::vector<std::string> kept;
  for (const auto& f : filesIn(tmp.path()))
    if (f.starts_with("key1.json.refused-")) kept.push_back(test::slurp(tmp / f));
  std::sort(kept.begin(), kept.end());
  // Both lists are sorted, as the order of the file names need not follow the order of the
  // refusals.
  std::vector<std::string> expected = records;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

// The counterpart to the bad files: a good record keeps its place and its 3 keys, and opening it
// leaves no trace in the log or the folder.
TEST(FileStoreOpen, AValidRecordIsReadAndNothingIsLogged) {
  test::TempDir tmp;
  test::spit(tmp / "key1.json",
             R"({"GME_FRAME": 4, "GME_ARRAY": ["", 7, 2], "GameComplete": false})");
  DebugLog log;
  FileStoreService stores(tmp.path(), log);
  LocalStore& s = stores.open("key1");
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s.read("GME_ARRAY"), json::array({"", 7, 2}));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(asideFiles(tmp.path(), "key1").empty());
}

}  // namespace
}  // namespace latchkey
