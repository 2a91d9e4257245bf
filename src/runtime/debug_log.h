#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace latchkey {

// The debug log: plain lines without levels. Lines are kept in memory (scripts and tests check
// them) and copied to an optional file and an optional echo sink.
class DebugLog {
 public:
  void line(std::string_view text);
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  bool openFile(const std::string& path);
  void setEcho(std::function<void(std::string_view)> echo) { echo_ = std::move(echo); }

 private:
  std::vector<std::string> lines_;
  std::ofstream file_;
  std::function<void(std::string_view)> echo_;
};

}  // namespace latchkey
