#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/level_catalog.h"
#include "main/game_session.h"
#include "main/headless_driver.h"

namespace latchkey::tools {

// One headless run of the game on a data folder, driven line by line in the script language, as
// `latchkey --headless --script` would run it. The monkey and the explorer both play through it.
class GameRun {
 public:
  // Null when the game does not start (the art's faults go to `err`).
  static std::unique_ptr<GameRun> start(const LevelCatalog& levels,
                                        const std::filesystem::path& assets,
                                        const std::filesystem::path& dataDir,
                                        const std::string& ads, std::ostream& err);

  // Runs one script line (or several, separated by newlines); "" when it ran and held, else what
  // the runner said.
  std::string run(const std::string& lines);

  GameSession& session() { return *session_; }
  HeadlessDriver& driver() { return *driver_; }
  // The live room, or null.
  Room* room() { return session_->room(); }
  // The live room's save record as its dump shows it, or null.
  nlohmann::json record();
  const std::string& ads() const { return ads_; }

 private:
  GameRun() = default;
  SessionOptions options_;
  RecordingLinks* links_ = nullptr;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<HeadlessDriver> driver_;
  std::string ads_;
};

// The lines of a script file; empty when it cannot be read.
std::vector<std::string> readLines(const std::filesystem::path& file);

// A room's playthrough cut at its marks: the lines up to "# title" reach the room's title page,
// and those up to each "# step NAME" a point deep in the room.
struct Playthrough {
  int level = 0;
  std::vector<std::string> lines;
  std::size_t title = 0;                                   // index of the "# title" line
  std::vector<std::pair<std::string, std::size_t>> steps;  // name, index of its mark
  // The lines before index `end`.
  std::string prefix(std::size_t end) const;
};
std::optional<Playthrough> readPlaythrough(const std::filesystem::path& file, int level);

// The shipped assets and the rooms' playthroughs, where the build found them.
std::filesystem::path sourceAssets();
std::filesystem::path sourcePlaythrough(int level);

}  // namespace latchkey::tools
