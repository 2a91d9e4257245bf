#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace latchkey {

// The system calls a flush makes that can fail for reasons outside the program (disk full, I/O
// error). Tests replace them to inject those faults; both follow the calls' conventions (-1 and
// errno on failure).
struct FileOps {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;

  static FileOps system();
};

struct FileWriteResult {
  bool ok = false;
  bool replaced = false;  // the target holds the new bytes (the folder sync may still have failed)
  std::string error;      // what failed and why, when !ok
  int err = 0;            // the errno of that failure
};

// What a temporary file's name adds to its target's: "key1.json.tmp-Ab12Cd".
inline constexpr std::string_view kTempInfix = ".tmp-";

// Replaces `target` with `bytes` so that the file always holds either its old content or the new
// content in full, also across a crash or power loss: the bytes go to a temporary file in the
// same folder under a name no other write uses, which is synced and renamed over the target, and
// then the folder is synced. On failure before the rename the target is untouched and the temporary
// file is removed.
FileWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                    const FileOps& ops);

struct FileReadResult {
  bool ok = false;
  std::string bytes;
  std::string error;  // why it cannot be read, when !ok and the file exists
  bool missing = false;
};

FileReadResult readWholeFile(const std::filesystem::path& path);

// Removes the temporary files that writes cut short (a kill, a power loss) left in `folder`, and
// lists them in `removed`. Only safe while no other process writes there (see DataDirLock).
void removeStaleTemporaries(const std::filesystem::path& folder, std::vector<std::string>& removed);

// Renames `path` to `path` + suffix, adding "-2", "-3", … when that name is taken, so nothing
// already set aside is overwritten. Returns the new path, or an empty path with `error` set.
std::filesystem::path moveAside(const std::filesystem::path& path, std::string_view suffix,
                                std::string& error);

}  // namespace latchkey
