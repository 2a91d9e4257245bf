/*
 * Keeps each named store as one JSON file, read when the store is constructed and written whole on
 * flush. A file that cannot be used is renamed aside and the store starts empty; if even the
 * rename fails, keepsBadFile_ is set and flush refuses to write, so the old bytes survive. The
 * service hands out one store per name, and gives a name unfit for a file a store that lives in
 * memory only.
 */
#include "platform/file_store.h"

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/plain_name.h"
#include "runtime/json_nesting.h"

namespace latchkey {
namespace {

// What a rejected name gets: the game plays on with it, but nothing reaches the disk.
class UnsavedStore : public ContentStore {
 public:
  bool flush() override { return false; }
  SaveFault lastFault() const override { return SaveFault::Other; }
  bool setAside(std::string& where) override {
    content_.clear();
    where = "nowhere: this store is never saved";
    return true;
  }
};

// ".<why>-20240611-153012": sorts by time, and tells a file that was no record ("bad") from one
// the game refused ("refused").
std::string asideSuffix(std::string_view why) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // This text stays in the suffix if the local time cannot be worked out.
  char stamp[32] = "unknown-time";
  if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return "." + std::string(why) + "-" + stamp;
}

// Sorts the errno of a failed write into what the player can be told. A write that accepts zero
// bytes arrives as EIO and so ends up as Other.
SaveFault faultOf(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return SaveFault::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return SaveFault::ReadOnly;
    default:
      return SaveFault::Other;
  }
}

}  // namespace

FileStore::FileStore(std::string name, std::filesystem::path file, DebugLog& log,
                     const FileOps& ops)
    : name_(std::move(name)), file_(std::move(file)), log_(log), ops_(ops) {
  load();
}

void FileStore::load() {
  FileReadResult got = readWholeFile(file_);
  // No file yet is the normal first run: the store stays empty, without a warning.
  if (got.missing) return;
  if (!got.ok) return refuseFile("cannot be read (" + got.error + ")");
  // Checked on the raw bytes, before any tree is built from them.
  if (auto deep = nestingPastLimit(got.bytes))
    return refuseFile("is nested deeper than " + std::to_string(kJsonNestingLimit) +
                      " arrays and objects (byte " + std::to_string(*deep) + ")");
  try {
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(got.bytes);
    // Valid JSON such as "[1]" or "42" is turned away too, since a record must be an object.
    if (!record.is_object()) return refuseFile("holds JSON that is not an object");
    content_.assign(std::move(record));
  } catch (const nlohmann::json::parse_error& e) {
    refuseFile("is not valid JSON (byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception& e) {
    refuseFile(std::string("is not valid JSON (") + e.what() + ")");
  }
}

void FileStore::refuseFile(std::string_view why) {
  std::string error;
  std::filesystem::path aside = moveAside(file_, asideSuffix("bad"), error);
  std::string head = "store " + name_ + ": " + file_.string() + " " + std::string(why);
  if (aside.empty()) {
    // Saving now would overwrite the only copy of whatever the file holds.
    keepsBadFile_ = true;
    log_.warn(head + "; cannot move it aside (" + error +
              "), so this store starts empty and is not saved");
    return;
  }
  log_.warn(head + "; moved it aside to " + aside.string() + " and started empty");
}

// Empties the store first, whatever then happens to the file; the return value only says whether
// the old record is out of the way of the next save.
bool FileStore::setAside(std::string& where) {
  content_.clear();
  if (keepsBadFile_) {
    where = file_.string() + " could not be moved aside before";
    return false;
  }
  std::string error;
  std::filesystem::path aside = moveAside(file_, asideSuffix("refused"), error);
  if (!aside.empty()) {
    where = aside.string();
    return true;
  }
  // symlink_status does not follow links, so a dangling link still counts as present.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_))) {
    // Only the content in memory held the record; there is nothing on disk to keep.
    where = "nowhere: " + file_.string() + " was not there";
    return true;
  }
  // Saving now would overwrite the only copy.
  keepsBadFile_ = true;
  where = file_.string() + " cannot be moved aside (" + error + ")";
  return false;
}

bool FileStore::flush() {
  if (keepsBadFile_) {
    log_.warn("store " + name_ + ": not saved, " + file_.string() +
              " holds an unreadable record that could not be moved aside");
    fault_ = SaveFault::Other;
    return false;
  }
  // The folder may have been removed while the game ran; saving should still work.
  std::error_code ec;
  // An error here is left to the write below, which then cannot create its temporary file and
  // reports why.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw and lose the
  // whole save over one bad string.
  std::string bytes =
      content_.json().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  FileWriteResult r = writeFileAtomically(file_, bytes, ops_);
  // Written but perhaps not yet durable counts as saved for the player.
  fault_ = r.ok || r.replaced ? SaveFault::None : faultOf(r.err);
  if (r.ok) return true;
  // Here flush returns false while the fault is None: the new record is in place, but the folder
  // sync failed.
  if (r.replaced)
    log_.warn("store " + name_ + ": saved to " + file_.string() + " but " + r.error +
              "; a power loss may bring back the previous record");
  else
    log_.warn("store " + name_ + ": not saved, " + r.error + "; the previous record is kept");
  return false;
}

FileStoreService::FileStoreService(std::filesystem::path dir, DebugLog& log, FileOps ops)
    : dir_(std::move(dir)), log_(log), ops_(std::move(ops)) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec)
    log_.warn("store: cannot create the folder " + dir_.string() + " (" + ec.message() +
              "); progress will not be saved");
}

LocalStore& FileStoreService::open(std::string_view name) {
  // Opening a name twice gives the same object, so two callers cannot hold diverging copies of one
  // file.
  if (auto it = stores_.find(name); it != stores_.end()) return *it->second;
  std::unique_ptr<LocalStore> store;
  if (isPlainName(name)) {
    store = std::make_unique<FileStore>(std::string(name), dir_ / (std::string(name) + ".json"),
                                        log_, ops_);
  } else {
    log_.warn("store " + quotedForLog(name) +
              ": not a valid store name (letters, digits, '_' and '-' only); it is kept in "
              "memory and never saved");
    store = std::make_unique<UnsavedStore>();
  }
  // Rejected names are remembered as well, so their content lasts as long as the service and the
  // warning comes once per name.
  return *stores_.emplace(std::string(name), std::move(store)).first->second;
}

}  // namespace latchkey
