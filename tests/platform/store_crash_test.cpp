// A process killed in the middle of saving leaves the old record or the new one, never a mix,
// never a broken file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "platform/data_dir_lock.h"
#include "platform/file_store.h"
#include "temp_dir.h"

namespace latchkey {
namespace {

using nlohmann::json;

constexpr int kFlushesPerChild = 1000;
// Thousands of kills, each a few saves into a child's run, so they land at every moment of a
// save: writing, syncing, renaming, syncing the folder.
constexpr int kRounds = 2000;

// Record n is checkable on its own: its payload is derived from n, and its size alternates
// between small and large, so a torn or truncated write cannot pass for a record.
json recordFor(std::int64_t n) {
  std::string payload(n % 2 ? 16 : 24000, static_cast<char>('a' + n % 26));
  return {{"seq", n}, {"payload", payload}, {"list", json::array({"", n, n + 1, n + 2})}};
}

// Whether the store holds record n in full, and nothing else.
testing::AssertionResult holdsRecord(const LocalStore& s, std::int64_t n) {
  json expected = recordFor(n);
  if (s.size() != expected.size())
    return testing::AssertionFailure() << "has " << s.size() << " keys";
  for (const auto& [k, v] : expected.items())
    if (s.read(k) != v) return testing::AssertionFailure() << "key " << k << " differs";
  return testing::AssertionSuccess();
}

int temporariesIn(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp") != std::string::npos) ++n;
  return n;
}

std::int64_t seqIn(const LocalStore& s) {
  auto seq = s.read("seq");
  return seq && seq->is_number_integer() ? seq->get<std::int64_t>() : 0;
}

// The child saves records first+1 … first+kFlushesPerChild one after the other and reports each
// finished save through the pipe. It never returns.
[[noreturn]] void saveForever(const std::filesystem::path& dir, std::int64_t first, int report) {
  DebugLog log;
  FileStoreService stores(dir, log);
  LocalStore& s = stores.open("key1");
  for (std::int64_t n = first + 1; n <= first + kFlushesPerChild; ++n) {
    s.clear();
    json record = recordFor(n);
    for (const auto& [k, v] : record.items()) s.write(k, v);
    if (!s.flush()) ::_exit(2);
    if (::write(report, &n, sizeof n) != sizeof n) ::_exit(3);
  }
  ::_exit(0);
}

TEST(StoreCrash, EveryReadAfterAKillFindsTheOldOrTheNewRecord) {
  test::TempDir tmp;
  std::random_device entropy;
  unsigned seed = entropy();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // The kill comes after a random number of finished saves plus a random fraction of one, so it
  // lands anywhere in a save whatever the disk's speed.
  std::uniform_int_distribution<int> savesBeforeKill(0, 3);
  std::uniform_int_distribution<int> extraUs(0, 3000);

  std::int64_t confirmed = 0;  // the last save a child reported finished
  int killedMidRun = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      saveForever(tmp.path(), confirmed, fds[1]);
    }
    ::close(fds[1]);
    std::int64_t first = confirmed;
    std::int64_t n = 0;
    for (int waited = savesBeforeKill(rng); waited > 0; --waited) {
      if (::read(fds[0], &n, sizeof n) != sizeof n) break;
      confirmed = n;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(extraUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status))
      ++killedMidRun;
    else
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the child's save failed";

    // The pipe holds the remaining reports; the file may be one save ahead of the last one.
    while (::read(fds[0], &n, sizeof n) == sizeof n) confirmed = n;
    ::close(fds[0]);

    // The next game's start clears away what the cut-short save left.
    std::vector<std::string> stale;
    std::string error;
    DataDirLock lock = DataDirLock::acquire(tmp.path(), stale, error);
    ASSERT_EQ(lock.result(), DataDirLock::Result::Held) << error;
    ASSERT_EQ(temporariesIn(tmp.path()), 0);
    DebugLog log;
    FileStoreService stores(tmp.path(), log);
    LocalStore& s = stores.open("key1");
    ASSERT_TRUE(log.lines().empty()) << log.lines().front();
    std::int64_t found = seqIn(s);
    ASSERT_TRUE(found == confirmed || found == confirmed + 1)
        << "found record " << found << " after save " << confirmed << " was confirmed";
    if (found > 0) {
      ASSERT_TRUE(holdsRecord(s, found));
    }
    EXPECT_GE(found, first);
    confirmed = found;
  }
  // Not a check of speed: if no child was ever cut short the test proved nothing.
  EXPECT_GT(killedMidRun, 0);
}

// Record n in full, read straight from the file, as another process would see it.
testing::AssertionResult fileHoldsARecord(const std::filesystem::path& file) {
  FileReadResult got = readWholeFile(file);
  if (!got.ok) return testing::AssertionFailure() << "unreadable: " << got.error;
  json j = json::parse(got.bytes, nullptr, false);
  if (j.is_discarded())
    return testing::AssertionFailure() << "torn: " << got.bytes.size() << " bytes";
  if (!j.contains("seq") || !j["seq"].is_number_integer() ||
      j != recordFor(j["seq"].get<std::int64_t>()))
    return testing::AssertionFailure() << "not one whole record";
  return testing::AssertionSuccess();
}

// Two processes saving the same store at once (as two games on one folder would, were it not
// locked) each write a temporary file of their own: every read, and the file after both are
// killed, is one whole record of one of them.
TEST(StoreCrash, TwoWritersOfOneStoreNeverShowATornRecord) {
  test::TempDir tmp;
  std::filesystem::path file = tmp / "key1.json";
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      int sink = ::open("/dev/null", O_WRONLY);
      saveForever(tmp.path(), (w + 1) * 1'000'000, sink);
    }
  }
  for (int reads = 0, waits = 0; reads < 3000;) {
    if (!std::filesystem::exists(file)) {
      ASSERT_LT(++waits, 2'000'000) << "the writers never saved";
      continue;
    }
    ASSERT_TRUE(fileHoldsARecord(file)) << "read " << reads;
    ++reads;
  }
  for (pid_t w : writers) {
    ::kill(w, SIGKILL);
    ::waitpid(w, nullptr, 0);
  }
  EXPECT_TRUE(fileHoldsARecord(file));
}

}  // namespace
}  // namespace latchkey
