#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace latchkey {

// One game per data folder: two games saving into the same files would undo each other's saves.
// The lock is an flock() on "latchkey.lock" in the folder, held while this object lives and let
// go by the system however the process ends, so a killed game never leaves the folder locked.
class DataDirLock {
 public:
  enum class Result {
    Held,        // this game has the folder
    Busy,        // another game has it
    Unlockable,  // the lock file cannot be made (a read-only folder): played on without a lock
  };

  // Makes the folder when missing and takes its lock without waiting. Once held, the temporary
  // files that saves cut short left behind are removed (`removed` lists them): no other game can
  // be writing them. `error` says why, for Unlockable.
  static DataDirLock acquire(const std::filesystem::path& dir, std::vector<std::string>& removed,
                             std::string& error);

  Result result() const { return result_; }

 private:
  DataDirLock(Result r, UniqueFd fd) : result_(r), fd_(std::move(fd)) {}
  Result result_;
  UniqueFd fd_;
};

}  // namespace latchkey
