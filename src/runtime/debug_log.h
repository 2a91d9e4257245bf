#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace latchkey {

// The debug log: plain lines without levels. Lines are kept in memory (scripts and tests check
// them) and copied to an optional file. A warning (something the player or whoever runs the game
// should hear of: a save not written, no audio device, an art fault) is a line like any other
// and also goes to the warning sink, which the executable points at standard error.
class DebugLog {
 public:
  void line(std::string_view text);
  void warn(std::string_view text);
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  bool openFile(const std::string& path);
  void setWarningSink(std::function<void(std::string_view)> sink) { warnings_ = std::move(sink); }

 private:
  std::vector<std::string> lines_;
  std::ofstream file_;
  std::function<void(std::string_view)> warnings_;
};

}  // namespace latchkey
