#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace latchkey::tools {

// The line of a monkey script after which its random events begin (before it: the way to the
// point the episode starts from).
inline constexpr const char* kEventsBegin = "# random events";

// How a replay of a monkey script failed, in words that two runs of the same fault share: the
// broken invariant's kind, the sanitizer's kind of report, or the signal; "" when it passed.
std::string failureKind(int status, const std::string& output);

// Replays `lines` in a child process (`exe --replay FILE`) and tells how it failed.
std::string replayKind(const std::filesystem::path& exe, const std::vector<std::string>& lines,
                       const std::filesystem::path& scratch);

// Cuts a failing monkey script down to lines it cannot do without (delta debugging, over child
// replays so that a sanitizer's abort is seen too), keeping its first line. Returns the
// shortest script found that fails in the same way.
std::vector<std::string> minimise(const std::filesystem::path& exe, std::vector<std::string> lines,
                                  const std::string& kind, const std::filesystem::path& scratch,
                                  std::ostream& log);

}  // namespace latchkey::tools
