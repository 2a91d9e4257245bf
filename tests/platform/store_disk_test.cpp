// The stores on a real small disk that fills up or turns read-only: a tmpfs mounted for each
// test in a mount namespace of this process's own. That needs root (CI runs as root); anywhere
// else the tests are skipped. The same faults are also injected without root (FlushFault).
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>

#include "platform/file_store.h"
#include "temp_dir.h"

namespace latchkey {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SmallDisk : public testing::Test {
 public:
  static void SetUpTestSuite() {
    // Mounts made from here on are this process's alone and vanish with it.
    usable_ = ::unshare(CLONE_NEWNS) == 0 &&
              ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  void SetUp() override {
    if (!usable_) GTEST_SKIP() << "no mount namespace here (not root): cannot make a small disk";
    if (::mount("tmpfs", tmp.path().c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(tmp.path().c_str(), MNT_DETACH);
  }

  fs::path dir() const { return tmp.path(); }
  fs::path file() const { return dir() / "key1.json"; }
  // Writes a filler file until the disk refuses another byte.
  void fill() {
    int fd = ::open((dir() / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    char block[512] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }
  void readOnly() {
    ASSERT_EQ(::mount(nullptr, dir().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  test::TempDir tmp;
  DebugLog log;

 private:
  static inline bool usable_ = false;
  bool mounted_ = false;
};

TEST_F(SmallDisk, AFullDiskKeepsThePreviousRecordAndTheGamesDataAndLeavesNoTemporaryFile) {
  FileStoreService stores(dir(), log);
  LocalStore& s = stores.open("key1");
  s.write("Score", 7);
  ASSERT_TRUE(s.flush());
  std::string old = test::slurp(file());
  fill();
  s.write("payload", std::string(20000, 'x'));
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.lastFault(), SaveFault::DiskFull);
  EXPECT_TRUE(log.contains("No space left on device")) << log.lines().back();
  EXPECT_EQ(test::slurp(file()), old);
  EXPECT_EQ(names(), (std::vector<std::string>{"filler", "key1.json"}));
  EXPECT_EQ(s.read("payload"), json(std::string(20000, 'x')));
  fs::remove(dir() / "filler");
  EXPECT_TRUE(s.flush()) << "saving works again once there is room";
  EXPECT_EQ(s.lastFault(), SaveFault::None);
}

TEST_F(SmallDisk, ARefusedRecordIsSetAsideOnAFullDiskByteForByte) {
  const std::string bytes = R"({"Score":  1.50e3})";
  test::spit(file(), bytes);
  fill();
  FileStoreService stores(dir(), log);
  LocalStore& s = stores.open("key1");
  std::string where;
  ASSERT_TRUE(s.setAside(where)) << where;
  EXPECT_EQ(test::slurp(where), bytes);
  EXPECT_EQ(s.size(), 0u);
}

TEST_F(SmallDisk, AReadOnlyDiskRefusesSavesAndKeepsARefusedRecordWhereItIs) {
  const std::string bytes = R"({"Score": 12, "GME_FRAME": 99})";
  test::spit(file(), bytes);
  readOnly();
  FileStoreService stores(dir(), log);
  LocalStore& s = stores.open("key1");
  std::string where;
  EXPECT_FALSE(s.setAside(where));
  EXPECT_NE(where.find("Read-only file system"), std::string::npos) << where;
  s.write("Score", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(test::slurp(file()), bytes);
  EXPECT_EQ(names(), std::vector<std::string>{"key1.json"});
}

TEST_F(SmallDisk, AReadOnlyDiskIsToldAsSuch) {
  readOnly();
  FileStoreService stores(dir(), log);
  LocalStore& s = stores.open("key1");
  s.write("Score", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.lastFault(), SaveFault::ReadOnly);
  EXPECT_TRUE(log.contains("Read-only file system"));
}

}  // namespace
}  // namespace latchkey
