/*
 * Keeps each line in memory and copies it to an open file; warnings then go on to the sink.
 */
#include "runtime/debug_log.h"

namespace latchkey {

void DebugLog::line(std::string_view text) {
  lines_.emplace_back(text);
  if (file_.is_open()) {
    file_ << text << '\n';
    // Flushing per line keeps it if the program crashes later.
    file_.flush();
  }
}

void DebugLog::warn(std::string_view text) {
  line(text);
  if (warnings_) warnings_(text);
}

bool DebugLog::contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

bool DebugLog::openFile(const std::string& path) {
  file_.open(path, std::ios::app);
  return file_.is_open();
}

}  // namespace latchkey
