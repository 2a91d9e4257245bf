// Saving, loading and resetting a room through its local store.
#include <chrono>

#include "engine/room.h"

namespace latchkey {

void Room::SAVE_FUN() {
  for (const char* key : kRecordKeys) store_.write(key, recordValue(st_, key));
  shell_.saveResult(store_.flush() ? SaveFault::None : store_.lastFault());
  // Kept even when the flush failed: trying again on every frame would not make the disk work.
  saved_ = st_;
}

void Room::saveWhileInactive() {
  // Deactivation saved the record, but the room plays on (an animation ends, a delay sets a
  // flag, a tap lands): what it changes must reach the disk too, or a session that ends while
  // the app is inactive would come back with older progress.
  if (!shell_.state().GAME_DEACTIVE || shell_.liveLevel() != this) return;
  if (saved_ && *saved_ == st_) return;
  SAVE_FUN();
}

bool Room::LOAD_FUN() {
  nlohmann::json record = nlohmann::json::object();
  for (const char* key : kRecordKeys)
    if (auto v = store_.read(key)) record[key] = *v;
  std::string why;
  std::optional<RoomState> loaded = readRecord(record, level_, why);
  if (!loaded) {
    keepAside(why);
    return false;
  }
  st_ = std::move(*loaded);
  return true;
}

void Room::keepAside(const std::string& why) {
  // The record is not lost: the store keeps it as it lies on disk under a name of its own, and
  // this level starts afresh. Where it cannot be moved, it stays and is never saved over.
  std::string where;
  std::string head = level_.className + ": the saved game in store \"" + level_.store +
                     "\" does not fit the level (" + why + "); ";
  if (store_.setAside(where))
    shell_.log().warn(head + "kept it as " + where);
  else
    shell_.log().warn(head + where +
                      ", so it stays in place and this room's progress is not saved");
}

void Room::clearStore() {
  store_.clear();
  store_.flush();
  saved_.reset();
}

void Room::GAME_RESET_FUN() {
  shell_.adverts().preloadInterstitialAd();
  shell_.state().adIsshowed = false;
  st_.reset(level_);
  againSince_.clear();  // a new round's first reuse glints again
}

}  // namespace latchkey
