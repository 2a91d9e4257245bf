#include "main/game_session.h"

#include "app/shell_art.h"
#include "app/shell_state_json.h"
#include "render/house_ads/house_ads_painter.h"

namespace latchkey {

std::unique_ptr<GameSession> GameSession::start(const SessionOptions& options,
                                                std::function<Platform(DebugLog&)> platform,
                                                std::ostream& err) {
  std::filesystem::path artDir = options.assets / "art";
  ArtLibrary art = ArtLibrary::fromFolder(artDir);
  if (!art.ok()) {
    for (const auto& line : art.faultLines()) err << line << "\n";
    return nullptr;
  }
  auto settings = HouseAdSettings::forMode(options.ads);
  if (!settings) {
    err << "--ads " << options.ads << ": not a mode (demo, off or fail)\n";
    return nullptr;
  }
  std::unique_ptr<GameSession> s(new GameSession(options, std::move(art), Platform{}));
  if (!options.logFile.empty() && !s->log_.openFile(options.logFile)) {
    err << options.logFile << ": cannot write the debug log there\n";
    return nullptr;
  }
  s->platform_ = platform(s->log_);
  s->ads_ = std::make_unique<HouseAdNetwork>(s->clock_, *settings);
  s->renderer_.setOverlay(
      [raw = s.get()](cairo_t* cr, double, double) { paintHouseAds(cr, *raw->ads_); });
  if (!s->mount(err)) return nullptr;
  return s;
}

GameSession::GameSession(const SessionOptions& options, ArtLibrary art, Platform platform)
    : options_(options), art_(std::move(art)), platform_(std::move(platform)) {}

GameSession::~GameSession() {
  shell_.reset();
  fixture_.reset();
}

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
  ShellServices services{
      stage_, log_, *platform_.sound, *platform_.links, events_, *platform_.system, ads_.get()};
  shell_ = std::make_unique<MainClass>(services, root, LevelFactory{});
  shell_->StageInit();
  return true;
}

void GameSession::pointerDown(Point p) {
  pointer_ = p;
  adsHavePointer_ = ads_->takesPointer(p);
  if (adsHavePointer_) {
    ads_->pointerDown(p);
    return;
  }
  stage_.pointerDown(p);
}

void GameSession::pointerMove(Point p) {
  pointer_ = p;
  stage_.pointerMove(p);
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

ClipRef GameSession::levelClip() {
  if (!shell_ || shell_->root().currentLabel() != "a5") return {};
  int n = shell_->state().LEVEL_NUM;
  if (n < 1 || n > 3) return {};
  return shell_->root().find("StartGameMc/MainGameMc" + std::to_string(n));
}

nlohmann::json GameSession::dump() {
  nlohmann::json out;
  out["time"] = clock_.now();
  if (shell_) {
    out["screen"] = shell_->root().currentLabel();
    out["shell"] = toJson(shell_->state());
  }
  out["level"] = nullptr;
  out["ads"] = {{"banner", ads_->bannerShown()},
                {"interstitial", ads_->interstitialShown()},
                {"rewarded", ads_->rewardedShown()}};
  return out;
}

std::optional<nlohmann::json> GameSession::state(std::string_view name) {
  if (!shell_) return std::nullopt;
  nlohmann::json s = toJson(shell_->state());
  auto it = s.find(std::string(name));
  if (it == s.end()) return std::nullopt;
  return *it;
}

bool GameSession::screenshot(const std::string& file, int width, int height) {
  return renderer_.writePng(stage_, width, height, file);
}

}  // namespace latchkey
