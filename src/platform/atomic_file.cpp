#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/unique_fd.h"

namespace latchkey {
namespace {

// A save record is a few kilobytes; anything far larger is not one of ours and is not worth
// holding in memory.
constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;

std::string errnoText(int err) { return std::system_category().message(err); }

std::string failed(std::string_view what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + errnoText(err);
}

bool writeAll(const FileOps& ops, int fd, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    ssize_t n = ops.write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

FileOps FileOps::system() {
  return FileOps{[](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
                 [](int fd) { return ::fsync(fd); }};
}

FileWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                    const FileOps& ops) {
  // A name of its own for every write: two writers of one target never share a temporary file.
  std::string name = target.string() + std::string(kTempInfix) + "XXXXXX";
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  std::filesystem::path temp = name;
  if (!fd) return {false, false, failed("cannot create", temp, errno), errno};
  ::fchmod(fd.get(), 0644);

  int err = 0;
  auto abandon = [&](std::string_view what) {
    std::string why = failed(what, temp, err);
    fd.reset();
    ::unlink(temp.c_str());
    return FileWriteResult{false, false, std::move(why), err};
  };
  if (!writeAll(ops, fd.get(), bytes, err)) return abandon("cannot write");
  if (ops.fsync(fd.get()) != 0) return err = errno, abandon("cannot sync");
  if (fd.close() != 0) return err = errno, abandon("cannot close");
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return {false, false, failed("cannot replace", target, err), err};
  }
  // Without this the rename itself may be lost on power failure, bringing back the old record.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir || ops.fsync(dir.get()) != 0)
    return {false, true, failed("cannot sync the folder", folder, errno), errno};
  return {true, true, {}};
}

void removeStaleTemporaries(const std::filesystem::path& folder,
                            std::vector<std::string>& removed) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // The old fixed name ".tmp" and the unique ".tmp-XXXXXX" ones.
    auto at = name.find(".tmp");
    if (at == std::string::npos || (at + 4 != name.size() && name.compare(at, 5, kTempInfix) != 0))
      continue;
    if (!entry.is_regular_file(ec)) continue;
    if (std::filesystem::remove(entry.path(), ec)) removed.push_back(entry.path().string());
  }
}

FileReadResult readWholeFile(const std::filesystem::path& path) {
  FileReadResult r;
  // Non-blocking so that a pipe or device in the file's place cannot stall the game.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    r.missing = errno == ENOENT;
    r.error = errnoText(errno);
    return r;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    r.error = errnoText(errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    return r;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = errnoText(errno);
      return r;
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<std::size_t>(n));
    if (r.bytes.size() > kMaxRecordBytes) {
      r.error = "larger than " + std::to_string(kMaxRecordBytes) + " bytes";
      r.bytes.clear();
      return r;
    }
  }
  r.ok = true;
  return r;
}

std::filesystem::path moveAside(const std::filesystem::path& path, std::string_view suffix,
                                std::string& error) {
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path;
    aside += suffix;
    if (n > 1) aside += "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      error = errnoText(errno);
      return {};
    }
    // The file system cannot refuse to replace; look before renaming instead.
    struct stat st;
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    error = errnoText(errno);
    return {};
  }
  error = "too many files already set aside";
  return {};
}

}  // namespace latchkey
