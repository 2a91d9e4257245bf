/*
 * Keeps a store's content a JSON object through writes and replacement, converting between ordered
 * and plain JSON at the edges.
 */
#include "platform/local_store.h"

namespace latchkey {

std::optional<nlohmann::json> StoreContent::read(std::string_view key) const {
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  // A copy: changing it leaves the store alone.
  return nlohmann::json(*it);
}

void StoreContent::write(std::string_view key, nlohmann::json value) {
  data_[std::string(key)] = nlohmann::ordered_json(value);
}

void StoreContent::assign(nlohmann::ordered_json object) {
  if (object.is_object())
    data_ = std::move(object);
  else
    clear();
}

}  // namespace latchkey
