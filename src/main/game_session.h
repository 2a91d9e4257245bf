#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "app/main_class.h"
#include "art/art_library.h"
#include "engine/level_catalog.h"
#include "engine/room.h"
#include "main/fixture_scene.h"
#include "platform/app_events.h"
#include "platform/forced_network.h"
#include "platform/house_ads/house_ad_network.h"
#include "platform/link_service.h"
#include "platform/local_store.h"
#include "platform/network_service.h"
#include "platform/sound_service.h"
#include "platform/system.h"
#include "render/renderer.h"
#include "runtime/debug_log.h"
#include "runtime/scheduler.h"
#include "runtime/stage.h"

namespace latchkey {

struct SessionOptions {
  std::filesystem::path assets;   // art/ and sounds/ below it
  std::filesystem::path dataDir;  // where the stores go
  std::string ads = "demo";       // demo | off | fail
  std::string net = "auto";       // auto | on | off
  std::string logFile;
  std::string scene;  // show this art symbol with the fixture behaviour instead of the game
  bool headless = false;
  const LevelCatalog* levels = nullptr;  // the rooms; none: the game screen stays empty
  std::ostream* warnings = nullptr;      // where the debug log's warnings go as well
};

// The platform a session runs on: the window's real services or the headless doubles.
struct Platform {
  std::unique_ptr<StoreService> stores;
  std::unique_ptr<SoundService> sound;
  std::unique_ptr<LinkService> links;
  std::unique_ptr<NetworkService> network;
  std::unique_ptr<System> system;
  ForcedNetwork* forcedNetwork = nullptr;  // set when `network` is the forced one
  std::function<void()> poll;              // once per loop iteration
  std::function<void()> shown;             // once, when the first frame is on screen
};

// Everything of one run of the game: the clock, the stage with its art, the services, the shell
// (or the fixture scene) and the renderer with the adverts drawn above the stage.
class GameSession {
 public:
  // Loads the art and starts the game; on a fault prints one line per fault to `err` and
  // returns null.
  static std::unique_ptr<GameSession> start(const SessionOptions& options,
                                            std::function<Platform(DebugLog&)> platform,
                                            std::ostream& err);
  ~GameSession();

  const SessionOptions& options() const { return options_; }
  Scheduler& clock() { return clock_; }
  DebugLog& log() { return log_; }
  Stage& stage() { return stage_; }
  Renderer& renderer() { return renderer_; }
  Platform& platform() { return platform_; }
  AppEvents& events() { return events_; }
  HouseAdNetwork& ads() { return *ads_; }
  MainClass* shell() { return shell_.get(); }
  // The room being played, or null.
  Room* room();
  // What one tap can show next: from the play page and the instructions, the next page; from
  // the room on screen, the close-ups of its scene and the scenes its arrows lead to (none over
  // a close-up).
  std::vector<AheadView> aheadViews();

  // Pointer input: a full-screen advert or the banner takes what falls on it.
  void pointerDown(Point p);
  void pointerMove(Point p);
  void pointerUp(Point p);
  Point pointer() const { return pointer_; }
  // The reveal key (Space) held down or let go.
  void revealKey(bool down);
  // Whether the pointer at p should be a hand: something there takes a tap now, or an item is
  // being dragged.
  bool wantsHand(Point p);
  // The window is being closed: deactivate first, so the room is saved, then quit.
  void close();
  bool quit() const { return platform_.system->quitRequested(); }

  // The game's own pages (walkthroughs, privacy), beside the art.
  std::filesystem::path pagesDir() const { return options_.assets / "hints"; }
  // The live level's clip, or an empty ref.
  ClipRef levelClip();
  nlohmann::json dump();
  std::optional<nlohmann::json> state(std::string_view name);
  std::optional<int> flag(int number);
  std::optional<std::vector<int>> inventory();
  bool screenshot(const std::string& file, int width = 800, int height = 480);
  // What a window of that size shows, as the next free screenshots/latchkey-N.png in the data
  // folder; the file or the failure goes to the debug log.
  void windowScreenshot(int width, int height);

 private:
  GameSession(const SessionOptions& options, ArtLibrary art, Platform platform);
  bool mount(std::ostream& err);

  SessionOptions options_;
  Scheduler clock_;
  DebugLog log_;
  Stage stage_{clock_, log_};
  ArtLibrary art_;
  Platform platform_;
  AppEvents events_;
  std::unique_ptr<HouseAdNetwork> ads_;
  Renderer renderer_{log_};
  std::unique_ptr<MainClass> shell_;
  std::unique_ptr<FixtureScene> fixture_;
  Point pointer_;
  bool adsHavePointer_ = false;
};

}  // namespace latchkey
