// Fuzz target: a save record as the game meets it on disk. The bytes become a store's file, the
// desktop store reads it, and each room's record reader judges what the store holds. A record
// the reader accepts must survive being written back and read again unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/room_state.h"
#include "levels/game_levels.h"
#include "platform/file_store.h"
#include "runtime/debug_log.h"

namespace {

using namespace latchkey;

std::filesystem::path scratchDir() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                   ? "/dev/shm"
                                   : std::filesystem::temp_directory_path();
  return base / ("latchkey-record-fuzz-" + std::to_string(getpid()));
}

// Where accepted records go, when asked, so that the explorer can prove each of them finishable.
void keepAccepted(const nlohmann::json& record, int level) {
  const char* dir = std::getenv("LATCHKEY_FUZZ_ACCEPTED");
  if (!dir || !*dir) return;
  std::string text = record.dump();
  std::string name = "level" + std::to_string(level) + "-" +
                     std::to_string(std::hash<std::string>{}(text)) + ".json";
  std::ofstream(std::filesystem::path(dir) / name) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const LevelCatalog levels = gameLevels();
  static const std::filesystem::path dir = scratchDir();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "key1.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  DebugLog log;
  FileStoreService stores(dir, log);
  LocalStore& store = stores.open("key1");
  nlohmann::json record = nlohmann::json::object();
  for (const char* key : kRecordKeys)
    if (auto v = store.read(key)) record[key] = *v;
  for (const auto& [n, entry] : levels.levels) {
    std::string why;
    std::optional<RoomState> got = readRecord(record, entry.data, why);
    if (!got) {
      if (why.empty()) std::abort();  // a refusal always says what and where
      continue;
    }
    nlohmann::json again = nlohmann::json::object();
    for (const char* key : kRecordKeys) again[key] = recordValue(*got, key);
    std::string whyAgain;
    std::optional<RoomState> back = readRecord(again, entry.data, whyAgain);
    if (!back) std::abort();  // the game would refuse the record it has just written
    nlohmann::json third = nlohmann::json::object();
    for (const char* key : kRecordKeys) third[key] = recordValue(*back, key);
    if (third != again) std::abort();  // a save and a load changed the record
    keepAccepted(again, n);
  }
  std::filesystem::remove_all(dir, ec);
  return 0;
}
