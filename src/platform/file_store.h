#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/local_store.h"
#include "runtime/debug_log.h"

namespace latchkey {

// A store kept as one JSON object in `<dir>/<name>.json`. Opening reads the file once; writes
// stay in memory until flush() replaces the file atomically (old record or new, never a mix).
class FileStore : public ContentStore {
 public:
  FileStore(std::string name, std::filesystem::path file, DebugLog& log, const FileOps& ops);

  bool flush() override;
  SaveFault lastFault() const override { return fault_; }
  bool setAside(std::string& where) override;

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void refuseFile(std::string_view why);

  std::string name_;
  std::filesystem::path file_;
  DebugLog& log_;
  const FileOps& ops_;
  bool keepsBadFile_ = false;
  SaveFault fault_ = SaveFault::None;
};

// The desktop's stores: one file per store in one folder, created when missing.
class FileStoreService : public StoreService {
 public:
  FileStoreService(std::filesystem::path dir, DebugLog& log, FileOps ops = FileOps::system());
  FileStoreService(const FileStoreService&) = delete;
  FileStoreService& operator=(const FileStoreService&) = delete;

  // A name that is not [A-Za-z0-9_-]+ is logged and gets a store that lives in memory only and
  // never flushes.
  LocalStore& open(std::string_view name) override;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  DebugLog& log_;
  FileOps ops_;
  std::map<std::string, std::unique_ptr<LocalStore>, std::less<>> stores_;
};

}  // namespace latchkey
