/*
 * Builds one run of the game and joins its parts. start() loads the art, makes the session, fills
 * in the platform, the adverts and the overlay, and leaves it to mount() to put a root clip on the
 * stage with either the shell or the fixture scene on it. Presses and releases are offered to the
 * adverts before the stage, while moves go to the stage directly. The queries for scripts and for
 * drawing ahead read the shell's state and, through room(), the level in play, and answer with
 * nothing where there is no such level.
 */
#include "main/game_session.h"

#include "app/shell_art.h"
#include "app/shell_state_json.h"
#include "render/cues_painter.h"
#include "render/damage.h"
#include "render/house_ads/house_ads_painter.h"

namespace latchkey {

namespace {

// The live room as a script sees it: its saved fields under their record keys, and the fields of
// play that are not saved.
nlohmann::json roomJson(Room& r) {
  nlohmann::json out;
  out["class"] = r.className();
  nlohmann::json record = nlohmann::json::object();
  for (const char* key : kRecordKeys) record[key] = recordValue(r.state(), key);
  out["record"] = std::move(record);
  out["GME_IN_WIN_NUM"] = r.GME_IN_WIN_NUM;
  out["GME_IN_WIN_PRESSED"] = r.GME_IN_WIN_PRESSED;
  out["PAN_PRESSED"] = r.PAN_PRESSED;
  out["caption"] = r.caption();
  out["revealing"] = r.revealing();
  // Which wall the sign shows, of how many; 0 when it shows none.
  WallSign wall = r.wallSign();
  out["wall"] = wall.shown() ? wall.current : 0;
  out["walls"] = wall.shown() ? wall.count : 0;
  out["opens"] = r.opensInPanel().size();  // panel items shown with the lens badge
  return out;
}

}  // namespace

std::unique_ptr<GameSession> GameSession::start(const SessionOptions& options,
                                                std::function<Platform(DebugLog&)> platform,
                                                std::ostream& err) {
  std::vector<std::filesystem::path> artDirs{options.assets / "art"};
  if (options.levels)
    artDirs.insert(artDirs.end(), options.levels->artOverlays.begin(),
                   options.levels->artOverlays.end());
  // Whether every sheet holds the elements named is --check-art's to say (CI runs it): reading
  // every picture here would keep the window from opening; a missing one shows as a placeholder.
  ArtLibrary art = ArtLibrary::fromFolders(artDirs, PictureCheck::Files);
  if (!art.ok()) {
    for (const auto& line : art.faultLines()) err << line << "\n";
    return nullptr;
  }
  // An unknown mode ends the start here, before the log file is opened and before the platform is
  // made.
  auto settings = HouseAdSettings::forMode(options.ads);
  if (!settings) {
    err << "--ads " << options.ads << ": not a mode (demo, off or fail)\n";
    return nullptr;
  }
  // The session starts with an empty Platform because the factory that makes the real one needs
  // the log, and the log is a member of the session. The constructor is private, so make_unique
  // cannot be used.
  std::unique_ptr<GameSession> s(new GameSession(options, std::move(art), Platform{}));
  if (!options.logFile.empty() && !s->log_.openFile(options.logFile)) {
    err << options.logFile << ": cannot write the debug log there\n";
    return nullptr;
  }
  // Set before the platform is made, so that warnings logged while its services are built reach
  // the stream too. The sink keeps the pointer, so the stream must outlive the session.
  if (std::ostream* out = options.warnings)
    s->log_.setWarningSink([out](std::string_view text) { *out << text << std::endl; });
  s->platform_ = platform(s->log_);
  s->ads_ = std::make_unique<HouseAdNetwork>(s->clock_, *settings);
  // Both callbacks keep a raw pointer to the session, which owns the renderer. They ask for the
  // room on each call, since it can change or be missing. The cues are painted first, so the
  // adverts lie above them.
  s->renderer_.setOverlay(
      [raw = s.get()](cairo_t* cr, double, double) {
        if (Room* r = raw->room()) paintCues(cr, r->cues());
        paintHouseAds(cr, *raw->ads_);
      },
      [raw = s.get()] {
        // This look has to cover what the painter above draws: its key is hashed from the adverts'
        // key and the cues' key, and its area spans both. Anything added to the painter belongs
        // here too.
        OverlayLook ads = houseAdsLook(*raw->ads_);
        Room* r = raw->room();
        if (!r) return ads;
        OverlayLook cues = cuesLook(r->cues());
        return OverlayLook{LookHash().add(ads.key).add(cues.key).value(),
                           ads.area.united(cues.area)};
      });
  // Comes last because mount() dereferences the platform's sound, links and system and hands the
  // adverts to the shell.
  if (!s->mount(err)) return nullptr;
  return s;
}

GameSession::GameSession(const SessionOptions& options, ArtLibrary art, Platform platform)
    : options_(options), art_(std::move(art)), platform_(std::move(platform)) {}

// Lets the shell and then the fixture go while the stage, the events and the services they were
// built on still exist.
GameSession::~GameSession() {
  shell_.reset();
  fixture_.reset();
}

// With no scene named, the shell's root symbol is mounted and the game starts. A named scene gets
// the fixture instead; shell_ then stays null, so room(), levelClip() and state() have nothing to
// give.
bool GameSession::mount(std::ostream& err) {
  std::string symbol = options_.scene.empty() ? std::string(kShellRootSymbol) : options_.scene;
  SymbolPtr rootSymbol = art_.symbol(symbol);
  if (!rootSymbol) {
    err << art_.location() << ": symbol \"" << symbol << "\" not found\n";
    return false;
  }
  stage_.setFrameRate(art_.fps());
  ClipRef root = stage_.create(rootSymbol, "root");
  stage_.setRoot(root);
  if (!options_.scene.empty()) {
    fixture_ = std::make_unique<FixtureScene>(stage_, root, events_);
    return true;
  }
  ShellServices services{stage_,           log_,      *platform_.sound,
                         *platform_.links, events_,   *platform_.system,
                         ads_.get(),       pagesDir()};
  LevelFactory rooms;
  // Kept by the shell and called with a room number, so it reads the stores and the network
  // through the session at the time of the call. A number the catalog does not hold gives null,
  // and an entry without puzzles leaves that service empty.
  if (options_.levels)
    rooms = [this](int n, ClipRef clip, MainClass& shell) -> std::unique_ptr<LevelController> {
      const LevelEntry* entry = options_.levels->find(n);
      if (!entry) return nullptr;
      RoomServices sv{*platform_.stores, *platform_.network, {}};
      if (entry->puzzles) sv.puzzles = entry->puzzles();
      return std::make_unique<Room>(entry->data, clip, shell, std::move(sv));
    };
  shell_ = std::make_unique<MainClass>(services, root, std::move(rooms));
  shell_->StageInit();
  return true;
}

void GameSession::pointerDown(Point p) {
  pointer_ = p;
  // Remembered until the release, so that a press and its release go to the same receiver. A press
  // on the banner that is let go over the room still ends at the adverts, and the stage sees
  // neither half.
  adsHavePointer_ = ads_->takesPointer(p);
  if (adsHavePointer_) {
    ads_->pointerDown(p);
    return;
  }
  stage_.pointerDown(p);
}

void GameSession::pointerMove(Point p) {
  pointer_ = p;
  // Moves reach the stage and the room even while an advert holds the press.
  stage_.pointerMove(p);
  if (Room* r = room()) r->hover(p);
}

void GameSession::revealKey(bool down) {
  if (Room* r = room()) r->holdReveal(down);
}

bool GameSession::wantsHand(Point p) {
  // A full-screen advert answers only at its close button; the house banner takes taps but
  // does nothing with them.
  if (ads_->takesPointer(p))
    return (ads_->interstitialShown() || ads_->rewardedShown()) &&
           HouseAdNetwork::kCloseRect.contains(p);
  // During a drag the hand stays even where nothing takes a tap; only a point the adverts take is
  // decided before this.
  if (Room* r = room(); r && r->PAN_PRESSED) return true;
  return static_cast<bool>(stage_.liveTarget(p));
}

void GameSession::pointerUp(Point p) {
  pointer_ = p;
  if (adsHavePointer_) {
    adsHavePointer_ = false;
    ads_->pointerUp(p);
    return;
  }
  stage_.pointerUp(p);
}

void GameSession::close() {
  events_.emitDeactivate();
  platform_.system->quit();
}

// The level clips are looked for only under the shell's "a5" label. With LEVEL_NUM 2 the path is
// StartGameMc/MainGameMc2; a number outside 1 to 3 gives an empty ref.
ClipRef GameSession::levelClip() {
  if (!shell_ || shell_->root().currentLabel() != "a5") return {};
  int n = shell_->state().LEVEL_NUM;
  if (n < 1 || n > 3) return {};
  return shell_->root().find("StartGameMc/MainGameMc" + std::to_string(n));
}

// Goes by LEVEL_NUM alone, not by the screen label that levelClip() tests. The cast also gives
// null when the level is missing or is a controller of another type than Room.
Room* GameSession::room() {
  if (!shell_) return nullptr;
  int n = shell_->state().LEVEL_NUM;
  return n >= 1 && n <= 3 ? dynamic_cast<Room*>(shell_->levelFor(n)) : nullptr;
}

std::vector<AheadView> GameSession::aheadViews() {
  std::vector<AheadView> views;
  if (!shell_) return views;
  // The play page and the instructions stand still until tapped: the page their button leads
  // to is made ahead. (The loader animates: work between its frames would make it stutter.)
  ClipRef shell = shell_->root();
  std::string page = shell.currentLabel();
  if (page == "a2" || page == "a3") {
    views.push_back({shell.symbolPtr(), page == "a2" ? "a3" : "a4", 1, shell.worldTransform()});
    return views;
  }
  Room* r = room();
  // A positive GME_TOPCOUNT means a close-up is open, and then nothing is made ahead.
  if (!r || r->state().GME_TOPCOUNT > 0) return views;
  ClipRef level = r->levelClip();
  if (!level || !level.visible()) return views;
  const LevelData& data = r->level();
  std::string shown = level.currentLabel();
  // Scenes are matched by the label on show. One with first 3 and last 5 offers its children m3,
  // m4 and m5, leaving out those that are absent or hidden.
  for (const SceneDef& scene : data.scenes) {
    if (scene.label != shown) continue;
    ClipRef sc = level.child(scene.clip);
    for (int n = scene.first; sc && n <= scene.last; ++n) {
      ClipRef view = sc.child("m" + std::to_string(n));
      // A close-up is its view clip's second frame.
      if (view && view.visible()) views.push_back({view.symbolPtr(), "", 2, view.worldTransform()});
    }
  }
  // The row of destinations is picked by the current frame, and a frame beyond the table adds
  // none. Position 0 is skipped, and "" and "0" lead nowhere, so a row holding "x", "b2", "0",
  // "b4" yields b2 and b4.
  auto frame = std::size_t(level.currentFrame());
  if (frame < data.lbl.size())
    for (std::size_t pos = 1; pos < data.lbl[frame].size(); ++pos) {
      const std::string& to = data.lbl[frame][pos];
      if (!to.empty() && to != "0")
        views.push_back({level.symbolPtr(), to, 1, level.worldTransform()});
    }
  return views;
}

nlohmann::json GameSession::dump() {
  nlohmann::json out;
  out["time"] = clock_.now();
  if (shell_) {
    out["screen"] = shell_->root().currentLabel();
    out["shell"] = toJson(shell_->state());
  }
  // Set to null first, so the key is there even when no room is in play. "screen" and "shell" are
  // left out altogether without a shell.
  out["level"] = nullptr;
  if (Room* r = room()) out["level"] = roomJson(*r);
  out["ads"] = {{"banner", ads_->bannerShown()},
                {"interstitial", ads_->interstitialShown()},
                {"rewarded", ads_->rewardedShown()}};
  return out;
}

std::optional<nlohmann::json> GameSession::state(std::string_view name) {
  if (!shell_) return std::nullopt;
  // Flattens everything into one object to look the name up in: the shell's fields, then the
  // room's record, then its live fields. Where names coincide, the later one replaces the earlier.
  nlohmann::json s = toJson(shell_->state());
  if (Room* r = room()) {
    nlohmann::json live = roomJson(*r);
    s.update(live["record"]);
    live.erase("record");
    s.update(live);
  }
  auto it = s.find(std::string(name));
  if (it == s.end()) return std::nullopt;
  return *it;
}

std::optional<int> GameSession::flag(int number) {
  Room* r = room();
  // Flag numbers start at 1, and index 0 is refused. An array of 10 entries therefore answers for
  // 1 to 9.
  if (!r || number < 1 || number >= static_cast<int>(r->state().HIT_ID_ARR.size()))
    return std::nullopt;
  return r->state().flag(number) ? 1 : 0;
}

std::optional<std::vector<int>> GameSession::inventory() {
  Room* r = room();
  if (!r) return std::nullopt;
  return r->state().GME_ARRAY;
}

void GameSession::windowScreenshot(int width, int height) {
  std::error_code ec;
  std::filesystem::path folder = options_.dataDir / "screenshots";
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file;
  // Takes the first number not in use: with 1 and 2 present the picture becomes latchkey-3.png.
  // File system errors do not throw here; a folder that could not be made shows up as a failed
  // write below.
  for (int n = 1; n < 100000; ++n) {
    file = folder / ("latchkey-" + std::to_string(n) + ".png");
    if (!std::filesystem::exists(file, ec)) break;
  }
  if (screenshot(file.string(), width, height))
    log_.line("screenshot saved: " + file.string());
  else
    log_.warn("screenshot not saved: " + file.string() + " cannot be written");
}

bool GameSession::screenshot(const std::string& file, int width, int height) {
  return renderer_.writePng(stage_, width, height, file);
}

}  // namespace latchkey
