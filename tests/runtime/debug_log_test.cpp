// The debug log: every line is kept and written to the file; warnings also reach their sink.
#include "runtime/debug_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace latchkey {
namespace {

TEST(DebugLog, WarningsGoToTheSinkAsWellAsTheFileAndOtherLinesOnlyToTheFile) {
  // The process id keeps parallel runs apart, and removing any leftover file lets the whole text
  // be compared.
  std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("debug-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(file);
  std::vector<std::string> sink;
  {
    // The inner block destroys the log before the file is read, so the check does not depend on
    // when lines are flushed.
    DebugLog log;
    ASSERT_TRUE(log.openFile(file.string()));
    // Copies the text, as a view need not outlive the call.
    log.setWarningSink([&](std::string_view t) { sink.emplace_back(t); });
    log.line("PlayGoFun");
    log.warn("store key1: not saved");
    log.line("here");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"PlayGoFun", "store key1: not saved", "here"}));
  }
  EXPECT_EQ(sink, std::vector<std::string>{"store key1: not saved"});
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Warnings appear in call order with no prefix, and each line ends in a newline.
  EXPECT_EQ(text.str(), "PlayGoFun\nstore key1: not saved\nhere\n");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace latchkey
