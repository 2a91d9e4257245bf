// latchkey_explore: can the door of a room still be reached? Plays the room through the game by
// its tables from a fresh game, from a saved record, or from every step of its playthrough, and
// tells for each start whether the door opens, or what the room never got to.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "levels/game_levels.h"
#include "tools/explorer/explorer.h"

namespace {

using namespace latchkey;
using namespace latchkey::tools;

// One situation to explore from. With a store, the lines stop at the title page and the record is
// loaded from there; without one, they must lead into live play by themselves.
struct Start {
  std::string name;
  std::string lines;                    // played from the loader before exploring
  std::optional<nlohmann::json> store;  // the room's store file, when it starts from a record
};

// Joins numbers with single spaces for the report: {3, 7} gives "3 7", and an empty list gives
// "none".
std::string list(const std::vector<int>& v) {
  std::string s;
  for (int n : v) s += (s.empty() ? "" : " ") + std::to_string(n);
  return s.empty() ? "none" : s;
}

// A save record from a store file as the game writes it, or from a script's dump of a live room.
std::optional<nlohmann::json> readRecordFile(const std::filesystem::path& file, std::string& why) {
  std::ifstream in(file);
  if (!in) {
    why = "cannot be read";
    return std::nullopt;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // check turns into a reason instead of a throw.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "is not a JSON object";
    return std::nullopt;
  }
  // A dump nests the record under level.record; an object without that shape is taken to be the
  // record itself.
  if (j.contains("level") && j["level"].is_object() && j["level"].contains("record"))
    return j["level"]["record"];
  return j;
}

// Both false covers a dead end as well as a start that never got as far as exploring; the printed
// line tells them apart.
struct Verdict {
  bool reached = false;
  bool refused = false;
};

// Plays one start in a game of its own: empties the data folder, plants the record if there is
// one, plays the lines, loads the record, then hands the live room to the explorer. Each early
// return prints its reason first, so a start always leaves a line in the report.
Verdict exploreFrom(const Start& start, const LevelCatalog& levels, const LevelEntry& entry,
                    const std::filesystem::path& assets, const std::filesystem::path& work,
                    const std::string& pathOut) {
  std::error_code ec;
  // Saves left by the previous start would otherwise leak into this one.
  std::filesystem::remove_all(work, ec);
  std::filesystem::create_directories(work);
  // The store has to be on disk before the game starts. The stream is a temporary, so it is
  // flushed and closed at the end of this statement.
  if (start.store) std::ofstream(work / (entry.data.store + ".json")) << start.store->dump();
  std::ostringstream err;
  auto run = GameRun::start(levels, assets, work, "off", err);
  if (!run) {
    std::cout << start.name << ": the game does not start: " << err.str();
    return {};
  }
  if (std::string e = run->run(start.lines); !e.empty()) {
    std::cout << start.name << ": the start was not reached: " << e << "\n";
    return {};
  }
  if (start.store) {
    // A missing or empty store after reaching the title page means the game did not accept the
    // record. The last log line naming the store is reported as the reason, with the general text
    // as fallback.
    auto size = run->driver().storeSize(entry.data.store);
    if (!size || *size == 0) {
      std::string why = "the title page offers no Load";
      for (const std::string& l : run->session().log().lines())
        if (l.find(entry.data.store) != std::string::npos) why = l;
      std::cout << start.name << ": REFUSED: " << why << "\n";
      return {false, true};
    }
    if (std::string e = run->run("tap @level/LOADBTN\nwait 500"); !e.empty()) {
      std::cout << start.name << ": Load did not start play: " << e << "\n";
      return {};
    }
  }
  if (!run->room()) {
    std::cout << start.name << ": no room is being played there\n";
    return {};
  }
  Explorer explorer(*run, entry);
  Exploration x = explorer.explore();
  // Written for dead ends too. The script holds the Load tap but not the record, so replaying it
  // needs the same store file in place.
  if (!pathOut.empty()) {
    std::ofstream out(pathOut);
    out << "# " << start.name << ": the moves the explorer played\n" << start.lines;
    if (start.store) out << "tap @level/LOADBTN\nwait 500\n";
    for (const std::string& l : x.path) out << l << "\n";
  }
  // The count printed is one more than `passes`, so a door reached with `passes` at 0 reads as 1
  // walk.
  if (x.reached) {
    std::cout << start.name << ": the door opens (" << x.passes + 1 << " walks through the room, "
              << x.path.size() << " script lines)\n";
  } else {
    std::cout << start.name << ": DEAD END: the door cannot be reached from here. Never set: flags "
              << list(x.flagsUnset) << "; never taken: items " << list(x.itemsNotTaken)
              << "; never finished: close-ups " << list(x.zoomsUnfinished) << "\n";
  }
  return {x.reached, false};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Tells whether a room's door can still be reached, playing it by its tables",
               "latchkey_explore"};
  int room = 1;
  std::string record, records, playthrough, title, pathOut, assets = sourceAssets().string();
  bool allSteps = false, expectDeadEnd = false;
  cli.add_option("--room", room, "The room (level number)")->required();
  cli.add_option("--record", record, "Start from this save record (a store file or a dump)")
      ->type_name("FILE");
  cli.add_option("--records", records, "Start from every record in this folder")->type_name("DIR");
  cli.add_flag("--every-step", allSteps, "Start from every '# step' of the room's playthrough");
  cli.add_option("--playthrough", playthrough,
                 "The room's playthrough script (its lines up to '# title' reach the room)")
      ->type_name("FILE");
  cli.add_option("--path", pathOut, "Write the moves played as a script")->type_name("FILE");
  cli.add_flag("--expect-dead-end", expectDeadEnd,
               "Succeed only when every start is refused or cannot reach the door");
  cli.add_option("--assets", assets, "The folder holding art/ and sounds/")->type_name("DIR");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  // `entry` points into this catalog and every run keeps its address, so it has to live until the
  // last start is done.
  static const LevelCatalog levels = gameLevels();
  const LevelEntry* entry = levels.find(room);
  if (!entry) {
    std::cerr << "--room " << room << ": the game has no such room\n";
    return 2;
  }
  std::filesystem::path playFile =
      playthrough.empty() ? sourcePlaythrough(room) : std::filesystem::path(playthrough);
  // Needed in every mode, records included, because its opening lines are what bring the game to
  // the room's title page.
  auto play = readPlaythrough(playFile, room);
  if (!play) {
    std::cerr << playFile.string() << ": cannot be read, or has no '# title' line\n";
    return 2;
  }
  const std::string toTitle = play->prefix(play->title);
  const std::string roomName = "room " + std::to_string(room);

  std::vector<Start> starts;
  auto fromRecord = [&](const std::filesystem::path& f) {
    std::string why;
    auto r = readRecordFile(f, why);
    if (!r) {
      std::cerr << f.string() << ": " << why << "\n";
      return false;
    }
    starts.push_back({roomName + ", record " + f.filename().string(), toTitle, r});
    return true;
  };
  // A bad single record ends the program with 2, while a bad file in a folder is reported and
  // skipped, and is not counted among the starts.
  if (!record.empty() && !fromRecord(record)) return 2;
  if (!records.empty()) {
    std::vector<std::filesystem::path> files;
    // The hyphen is part of the prefix, so room 1 takes "level1-a.json" but not "level10-a.json".
    for (const auto& e : std::filesystem::directory_iterator(records))
      if (e.path().filename().string().rfind("level" + std::to_string(room) + "-", 0) == 0)
        files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) fromRecord(f);
  }
  if (allSteps)
    for (const auto& [name, at] : play->steps)
      starts.push_back({roomName + ", step " + name, play->prefix(at), std::nullopt});
  if (starts.empty())
    starts.push_back(
        {roomName + ", a new game", toTitle + "tap @level/Play_level\nwait 500\n", std::nullopt});

  // The process id keeps explorers running side by side out of each other's folders.
  std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("latchkey-explore-" + std::to_string(getpid()));
  int reached = 0, refused = 0;
  // The moves are written only for a single start, since each further one would overwrite the same
  // file.
  for (const Start& s : starts) {
    Verdict v =
        exploreFrom(s, levels, *entry, assets, work / "data", starts.size() == 1 ? pathOut : "");
    reached += v.reached;
    refused += v.refused;
  }
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  int n = static_cast<int>(starts.size());
  std::cout << roomName << ": the door opens from " << reached << " of " << n << " starts";
  if (refused) std::cout << "; " << refused << " records refused";
  std::cout << "\n";
  if (expectDeadEnd) return reached == 0 ? 0 : 1;
  // A refused record counts as a good outcome here: 3 reached and 2 refused of 5 starts exit with
  // 0, but a single dead end among them gives 1.
  return reached + refused == n ? 0 : 1;
}
