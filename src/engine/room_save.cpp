// Saving, loading and resetting a room through its local store.
#include <chrono>

#include "engine/room.h"

namespace latchkey {

void Room::SAVE_FUN() {
  for (const char* key : kRecordKeys) store_.write(key, recordValue(st_, key));
  store_.flush();
}

bool Room::LOAD_FUN() {
  nlohmann::json record = nlohmann::json::object();
  for (const char* key : kRecordKeys)
    if (auto v = store_.read(key)) record[key] = *v;
  std::string why;
  std::optional<RoomState> loaded = readRecord(record, level_, why);
  if (!loaded) {
    keepAside(record, why);
    return false;
  }
  st_ = std::move(*loaded);
  return true;
}

void Room::keepAside(const nlohmann::json& record, const std::string& why) {
  // The record is not lost: it moves to a store of its own, and this level starts afresh.
  std::string aside = level_.store + "-refused";
  shell_.log().warn(level_.className + ": the saved game in store \"" + level_.store +
                    "\" does not fit the level (" + why + "); kept in store \"" + aside + "\"");
  LocalStore& keep = sv_.stores.open(aside);
  keep.clear();
  for (auto it = record.begin(); it != record.end(); ++it) keep.write(it.key(), it.value());
  keep.flush();
  clearStore();
}

void Room::clearStore() {
  store_.clear();
  store_.flush();
}

void Room::GAME_RESET_FUN() {
  shell_.adverts().preloadInterstitialAd();
  shell_.state().adIsshowed = false;
  st_.reset(level_);
}

}  // namespace latchkey
