#include "main/run_latchkey.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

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

// Where the art and sounds are: --assets, then $LATCHKEY_ASSETS, then beside the executable
// (an installed copy), then the source tree the program was built from.
std::filesystem::path findAssets(const std::string& given, const char* argv0) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("LATCHKEY_ASSETS"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside / "art", ec)) return beside;
  }
  (void)argv0;
  return LATCHKEY_SOURCE_ASSETS;
}

std::vector<ArtRequirement> allArtRequirements(const LevelCatalog& levels) {
  std::vector<ArtRequirement> all = shellArtRequirements();
  for (const auto& [n, entry] : levels.levels)
    for (ArtRequirement& r : roomArtRequirements(entry.data)) all.push_back(std::move(r));
  return all;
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
  int frames = 0;
  cli.add_option("--quit-after-frames", frames, "Quit once N frames were shown (measurements)")
      ->group("")
      ->check(CLI::NonNegativeNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (version) {
    std::cout << "latchkey " << LATCHKEY_VERSION << "\n";
    return 0;
  }
  o.assets = findAssets(assets, argv[0]);
  o.warnings = &std::cerr;
  o.levels = &levels;
  if (checkArt)
    return runArtCheck((o.assets / "art").string(), allArtRequirements(levels), std::cout,
                       levels.artOverlays);
  o.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
  if (!script.empty() && !o.headless) {
    std::cerr << "--script needs --headless\n";
    return 2;
  }

  // Held until the game ends: a second game on this folder would tear the first one's saves.
  std::vector<std::string> stale;
  std::string lockError;
  DataDirLock lock = DataDirLock::acquire(o.dataDir, stale, lockError);
  if (lock.result() == DataDirLock::Result::Busy) {
    std::cerr << "latchkey: Latchkey is already running with the data folder " << o.dataDir.string()
              << "\n";
    return kExitAlreadyRunning;
  }
  if (lock.result() == DataDirLock::Result::Unlockable)
    std::cerr << "latchkey: " << lockError << "; playing on without the lock\n";
  for (const std::string& file : stale)
    std::cerr << "latchkey: removed " << file << ", left by a save that was cut short\n";

  if (o.headless) {
    RecordingLinks* links = nullptr;
    auto session = GameSession::start(
        o, [&](DebugLog& log) { return headlessPlatform(o, log, links); }, std::cerr);
    if (!session) return 1;
    HeadlessDriver driver(*session, *links);
    if (script.empty()) {
      session->clock().advance(1000);
      return 0;
    }
    return script::runFile(script, driver, std::cerr);
  }

  auto session = GameSession::start(
      o, [&](DebugLog& log) { return windowPlatform(o, log); }, std::cerr);
  if (!session) return 1;
  int rc = runWindow(*session, fullscreen, std::cerr, frames);
  session.reset();
  SDL_Quit();
  return rc;
}

}  // namespace latchkey
