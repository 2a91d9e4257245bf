/*
 * Stands in for a device store by keeping two copies: the working content and the record of the
 * last good flush, which restart() brings back. The service creates stores on first use and passes
 * its failure settings on to them.
 */
#include "platform/memory_store.h"

#include "platform/plain_name.h"

namespace latchkey {

bool MemoryStore::flush() {
  ++flushes_;
  if (failFlushes_ || keepsRefused_) {
    // A record that could not be moved outranks the configured fault until restart() lifts it.
    fault_ = keepsRefused_ ? SaveFault::Other : failAs_;
    return false;
  }
  fault_ = SaveFault::None;
  stored_ = content_.json();
  return true;
}

bool MemoryStore::setAside(std::string& where) {
  content_.clear();
  if (failSetAside_ || keepsRefused_) {
    keepsRefused_ = true;
    where = "not moved: no space";
    return false;
  }
  // Sets aside the flushed record, not the working content, so unflushed writes are lost.
  aside_.push_back(stored_);
  stored_ = nlohmann::ordered_json::object();
  where = "aside #" + std::to_string(aside_.size());
  return true;
}

MemoryStore& MemoryStoreService::store(std::string_view name) {
  auto it = stores_.find(name);
  if (it == stores_.end()) {
    it = stores_.emplace(std::string(name), std::make_unique<MemoryStore>()).first;
    it->second->failFlushes(failFlushes_ || !isPlainName(name),
                            isPlainName(name) ? failAs_ : SaveFault::Other);
  }
  return *it->second;
}

void MemoryStoreService::failFlushes(bool fail, SaveFault as) {
  failFlushes_ = fail;
  failAs_ = as;
  for (auto& [name, s] : stores_)
    s->failFlushes(fail || !isPlainName(name), isPlainName(name) ? as : SaveFault::Other);
}

void MemoryStoreService::restart() {
  for (auto& [name, s] : stores_) s->restart();
}

}  // namespace latchkey
