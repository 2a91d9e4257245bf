#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/common/game_run.h"
#include "tools/monkey/invariants.h"

namespace latchkey::tools {

// A monkey's script is a game script of episodes: each starts with a line
// "# episode ads=MODE" (a fresh game on an empty data folder), and a line "# restart" ends the
// session where it is (deactivated first, so the room is saved), starts the game again on the
// same folder, goes to the room's title page and checks that the record loaded there is the one
// saved, then loads it and plays on. "# start again" does the same after the app has quit,
// without the check (a quit need not save). Every other line is the game's script language, so
// the same file also runs under `latchkey --headless --script`.
struct MonkeyConfig {
  const LevelCatalog* levels = nullptr;
  std::filesystem::path assets;
  std::map<int, Playthrough> plays;  // by level: where deep starts and title pages come from
  std::filesystem::path work;        // data folders go below it
};

// The result of playing a script: the fault that broke an invariant, and where.
struct Outcome {
  std::optional<std::string> fault;
  std::size_t line = 0;  // index of the line after which it was found
};

// Plays a monkey script line by line, checking the invariants after each line.
class Player {
 public:
  explicit Player(const MonkeyConfig& config) : c_(config) {}
  ~Player();
  // Runs one line; returns a fault, if any.
  std::optional<std::string> line(const std::string& text);
  GameRun* run() { return run_.get(); }
  bool online() const { return online_; }
  bool active() const { return active_; }
  Outcome play(const std::vector<std::string>& lines);
  // What the run has been through: the root's screens, and by room its scenes and close-ups.
  std::string seen() const;

 private:
  std::optional<std::string> episode(const std::string& ads);
  std::optional<std::string> restart(bool compare);
  std::optional<std::string> startSession();

  const MonkeyConfig& c_;
  std::unique_ptr<GameRun> run_;
  Invariants inv_;
  std::filesystem::path data_;
  std::string ads_ = "demo";
  int episodes_ = 0;
  bool online_ = true;
  bool active_ = true;
  std::set<std::string> screens_;
  std::map<int, std::set<int>> scenes_, zooms_;
  std::set<std::string> adverts_;
};

// Generates random events for a live game: taps on what can be tapped, drags out of the panel,
// waits, keys, the lifecycle, the network, adverts closed and restarts.
class EventMaker {
 public:
  explicit EventMaker(std::uint64_t seed) : rng_(seed) {}
  // The lines of one event.
  std::vector<std::string> next(Player& p);
  // Where an episode starts: "" for the loader, else a playthrough's prefix (by level and end).
  std::mt19937_64& rng() { return rng_; }

 private:
  std::string pointIn(const Rect& r);
  std::mt19937_64 rng_;
};

// A run of N events from seed S, over episodes that start fresh or deep in a room, with and
// without adverts. Prints progress and, on a fault, the seed and the failing episode's script
// (written to `scriptOut`). Returns 0 when no invariant broke.
int runMonkey(const MonkeyConfig& config, std::uint64_t seed, long events,
              const std::filesystem::path& scriptOut, std::ostream& out);

}  // namespace latchkey::tools
