/*
 * Takes the program from its command line to its exit status. It parses the options, finds the
 * art, and then either checks the art or locks the data folder and starts a session, headless or
 * in a window. Failures are reported on standard error and returned as a status. The order
 * matters: the version and the art check are answered before the data folder is touched, and the
 * lock is taken before a session can open its stores.
 */
#include "main/run_latchkey.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/shell_art.h"
#include "art/art_check.h"
#include "engine/room_art.h"
#include "main/game_session.h"
#include "main/headless_driver.h"
#include "main/platforms.h"
#include "main/script/script_runner.h"
#include "main/window_loop.h"
#include "platform/data_dir.h"
#include "platform/data_dir_lock.h"

namespace latchkey {
namespace {

// Where the art and sounds are: --assets, then $LATCHKEY_ASSETS, then the data folder of the
// prefix the executable is installed in, then a folder "assets" beside it (a build tree links
// its source's there). Nothing of where the program was built is kept in it, so an installed
// or copied executable never reaches back into a checkout.
std::optional<std::filesystem::path> findAssets(const std::string& given,
                                                std::vector<std::string>& looked) {
  // A folder given by option or variable is returned without a look inside, and nothing else is
  // tried after it; if it holds no usable art, that comes out later. An empty variable counts as
  // unset.
  if (!given.empty()) return given;
  if (const char* env = std::getenv("LATCHKEY_ASSETS"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  // Without the executable's path there is no place to search, and `looked` stays empty, so the
  // message names no folders.
  if (ec) return std::nullopt;
  for (const auto& candidate :
       {exe.parent_path() / LATCHKEY_INSTALLED_ASSETS, exe.parent_path() / "assets"}) {
    // Removes steps such as "bin/.." from the path, which also keeps the message about the
    // searched folders readable.
    auto dir = candidate.lexically_normal();
    // A folder counts only if it has an "art" folder in it; otherwise it is noted for the message.
    if (std::filesystem::is_directory(dir / "art", ec)) return dir;
    looked.push_back(dir.string());
  }
  return std::nullopt;
}

// The shell's needs come first, then those of each room in the catalog, so the check covers
// exactly the rooms this executable plays.
std::vector<ArtRequirement> allArtRequirements(const LevelCatalog& levels) {
  std::vector<ArtRequirement> all = shellArtRequirements();
  for (const auto& [n, entry] : levels.levels)
    for (ArtRequirement& r : roomArtRequirements(entry.data)) all.push_back(std::move(r));
  return all;
}

// A command line the program cannot take: one line on standard error and status 2, whatever
// was wrong, so that scripts calling the game can tell a bad call from a failed run.
int usageError(std::string_view what) {
  std::cerr << "latchkey: " << what << " (see latchkey --help)\n";
  return 2;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

}  // namespace

int runLatchkey(int argc, char** argv, const LevelCatalog& levels) {
  CLI::App cli{"Latchkey: a point-and-click escape-the-room game", "latchkey"};
  SessionOptions o;
  bool fullscreen = false, checkArt = false, version = false;
  std::string script, assets, dataDir;
  cli.add_flag("--fullscreen", fullscreen, "Start in full screen (F11 toggles)");
  cli.add_option("--data-dir", dataDir, "Where the saved rooms go")->type_name("DIR");
  cli.add_option("--ads", o.ads, "Advertising: demo, off (no advertising support) or fail")
      ->check(CLI::IsMember({"demo", "off", "fail"}))
      ->type_name("MODE");
  cli.add_option("--net", o.net, "Network: auto (the system's), on or off")
      ->check(CLI::IsMember({"auto", "on", "off"}))
      ->type_name("MODE");
  cli.add_option("--log", o.logFile, "Write the debug log to FILE")->type_name("FILE");
  cli.add_flag("--check-art", checkArt, "Check every art file against the names the code binds");
  cli.add_flag("--headless", o.headless, "Run without a window on a virtual clock");
  cli.add_option("--script", script, "With --headless: run this script")->type_name("FILE");
  cli.add_option("--assets", assets, "The folder holding art/ and sounds/")->type_name("DIR");
  cli.add_option("--scene", o.scene, "Show this art symbol with the fixture behaviour")
      ->type_name("SYMBOL");
  cli.add_flag("--version", version, "Print the version");
  cli.footer(
      "Exit status: 0 done; 1 a fault (art, script, a failed check); 2 a bad command line; " +
      std::to_string(kExitAlreadyRunning) +
      " Latchkey is already running with the same data folder.");
  // Read as text and converted below, so that the whole word can be checked. The empty group keeps
  // the option out of the help.
  std::string framesGiven;
  cli.add_option("--quit-after-frames", framesGiven, "Quit once N frames were shown (measurements)")
      ->group("");
  bool frameStats = false;
  cli.add_flag("--frame-stats", frameStats, "At exit, print the longest frame (measurements)")
      ->group("");
  // CLI::Success, thrown for --help, derives from ParseError, so it has to be caught first; the
  // other way round, asking for help would end as a usage error with status 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return usageError(e.what());
  }
  if (version) {
    std::cout << "latchkey " << LATCHKEY_VERSION << "\n";
    return 0;
  }
  // Refused rather than ignored, so a script is not silently dropped in favour of a window.
  if (!script.empty() && !o.headless) return usageError("--script needs --headless");
  int frames = 0;
  if (!framesGiven.empty()) {
    auto [end, ec] =
        std::from_chars(framesGiven.data(), framesGiven.data() + framesGiven.size(), frames);
    // The end pointer catches trailing text: "12x" converts to 12 but stops at the x. A number too
    // large for int sets ec, and "-1" converts but is below 0.
    if (ec != std::errc() || end != framesGiven.data() + framesGiven.size() || frames < 0)
      return usageError("--quit-after-frames: a number of frames, 0 or more, not \"" + framesGiven +
                        "\"");
  }
  std::vector<std::string> looked;
  auto found = findAssets(assets, looked);
  if (!found) {
    std::cerr << "latchkey: no art found";
    if (!looked.empty()) std::cerr << " in " << join(looked, " or ");
    std::cerr << "; give the folder with --assets DIR or LATCHKEY_ASSETS\n";
    return 1;
  }
  o.assets = *found;
  o.warnings = &std::cerr;
  // Only the address is stored, and the session copies it with the options, so the caller's
  // catalog must live until this function returns.
  o.levels = &levels;
  // Needs neither the data folder nor its lock, so it can run while a game is being played.
  if (checkArt)
    return runArtCheck((o.assets / "art").string(), allArtRequirements(levels), std::cout,
                       levels.artOverlays);
  o.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);

  // Held until the game ends: a second game on this folder would tear the first one's saves.
  std::vector<std::string> stale;
  std::string lockError;
  // Declared before either session, so it is destroyed after them and still held while a session
  // shuts down.
  DataDirLock lock = DataDirLock::acquire(o.dataDir, stale, lockError);
  if (lock.result() == DataDirLock::Result::Busy) {
    std::cerr << "latchkey: Latchkey is already running with the data folder " << o.dataDir.string()
              << "\n";
    return kExitAlreadyRunning;
  }
  // A folder that cannot be locked is no reason to stop; only one in use by another game is.
  if (lock.result() == DataDirLock::Result::Unlockable)
    std::cerr << "latchkey: " << lockError << "; playing on without the lock\n";
  for (const std::string& file : stale)
    std::cerr << "latchkey: removed " << file << ", left by a save that was cut short\n";

  if (o.headless) {
    // Filled in by the factory while start() runs, so it may be dereferenced only once the session
    // is known to exist.
    RecordingLinks* links = nullptr;
    auto session = GameSession::start(
        o, [&](DebugLog& log) { return headlessPlatform(o, log, links); }, std::cerr);
    if (!session) return 1;
    HeadlessDriver driver(*session, *links);
    // Without a script the virtual clock is moved on by 1000 and the run counts as done, which
    // makes this a short check that the game starts.
    if (script.empty()) {
      session->clock().advance(1000);
      return 0;
    }
    return script::runFile(script, driver, std::cerr);
  }

  auto session = GameSession::start(
      o, [&](DebugLog& log) { return windowPlatform(o, log); }, std::cerr);
  if (!session) return 1;
  int rc = runWindow(*session, fullscreen, std::cerr, frames, frameStats ? &std::cout : nullptr);
  // The session owns the SDL sound and system services, so it has to be gone before SDL itself is
  // shut down.
  session.reset();
  SDL_Quit();
  return rc;
}

}  // namespace latchkey
