#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_store.h"

namespace latchkey {

// Test double: a store in memory that remembers what its last successful flush stored, and can
// be told to fail its flushes.
class MemoryStore : public ContentStore {
 public:
  bool flush() override;
  SaveFault lastFault() const override { return fault_; }
  bool setAside(std::string& where) override;

  // setAside() fails, as on a full disk; the record stays and flushes fail from then on.
  void failSetAside(bool fail) { failSetAside_ = fail; }
  // The records set aside, oldest first.
  const std::vector<nlohmann::ordered_json>& setAsideRecords() const { return aside_; }

  void failFlushes(bool fail, SaveFault as = SaveFault::DiskFull) {
    failFlushes_ = fail;
    failAs_ = as;
  }
  // What the device holds: the content at the last successful flush (an empty object before).
  const nlohmann::ordered_json& stored() const { return stored_; }
  const nlohmann::ordered_json& content() const { return content_.json(); }
  int flushes() const { return flushes_; }
  // The store as the next start of the app would find it: the stored record.
  void restart() {
    content_.assign(stored_);
    keepsRefused_ = false;
  }

 private:
  nlohmann::ordered_json stored_ = nlohmann::ordered_json::object();
  bool failFlushes_ = false;
  SaveFault failAs_ = SaveFault::DiskFull;
  SaveFault fault_ = SaveFault::None;
  bool failSetAside_ = false;
  bool keepsRefused_ = false;  // a record that could not be set aside is never saved over
  std::vector<nlohmann::ordered_json> aside_;
  int flushes_ = 0;
};

// Test double of the store service. Any name opens (names are not files here, but invalid ones
// are still refused by flush so tests see the desktop's behaviour).
class MemoryStoreService : public StoreService {
 public:
  LocalStore& open(std::string_view name) override { return store(name); }
  MemoryStore& store(std::string_view name);
  bool has(std::string_view name) const { return stores_.contains(name); }
  // Applies to the stores opened so far and to those opened later.
  void failFlushes(bool fail, SaveFault as = SaveFault::DiskFull);
  // Every store back to its stored record, as after a restart of the app.
  void restart();

 private:
  std::map<std::string, std::unique_ptr<MemoryStore>, std::less<>> stores_;
  bool failFlushes_ = false;
  SaveFault failAs_ = SaveFault::DiskFull;
};

}  // namespace latchkey
