/*
 * Opens a lock file in the data folder and tries for an exclusive lock, clearing leftovers of
 * cut-short saves only once it is held.
 */
#include "platform/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

#include "platform/atomic_file.h"

namespace latchkey {

DataDirLock DataDirLock::acquire(const std::filesystem::path& dir,
                                 std::vector<std::string>& removed, std::string& error) {
  std::error_code ec;
  // A failure here is not checked, because the open below then fails and reports it.
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path file = dir / "latchkey.lock";
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd) {
    error = "cannot open " + file.string() + ": " + std::system_category().message(errno);
    return {Result::Unlockable, UniqueFd()};
  }
  int r;
  do {
    r = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    if (errno == EWOULDBLOCK) return {Result::Busy, UniqueFd()};
    error = "cannot lock " + file.string() + ": " + std::system_category().message(errno);
    return {Result::Unlockable, UniqueFd()};
  }
  removeStaleTemporaries(dir, removed);
  // The descriptor moves into the result because closing it would release the lock.
  return {Result::Held, std::move(fd)};
}

}  // namespace latchkey
