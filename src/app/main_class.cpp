/*
 * Drives the whole shell from timeline labels: root_ stands on a1 (loader), a2 (play page), a3
 * (instructions), a4 (level select) or a5 (game), and moving it there is how one page hands over
 * to the next. StageInit must follow construction, as it attaches the system events and binds
 * those labels. Flags in s_, shared with the advert controller, record what was interrupted, so
 * that adverts, loss of focus and the exit dialog can stop running clips and set them going again.
 * Level controllers are made by the factory on a5 and retired through dropLevel.
 */
#include "app/main_class.h"

#include <algorithm>

#include "app/config.h"

namespace latchkey {

namespace {
// Dialogs are opened and closed by moving them between these two points, not by visibility;
// coversLevel recognises the open exit dialog by comparing with kShown exactly.
constexpr Point kShown{0, 0};
constexpr Point kHidden{0, -800};  // above the top edge
}  // namespace

MainClass::MainClass(ShellServices services, ClipRef root, LevelFactory levels)
    : sv_(services),
      root_(root),
      levels_(std::move(levels)),
      ads_(services.ads, s_, services.stage.scheduler(), services.log,
           {std::string(config::kBannerUnitId), std::string(config::kInterstitialUnitId),
            std::string(config::kRewardedUnitId)},
           {[this] { Main_EnabledFunc(); }, [this] { PlayGoFun(); }, [this] { FinalPlayGoFun(); }}),
      notice_(root, services.stage.scheduler(), services.log, life_.token(),
              [this] { return s_.GAME_DEACTIVE; }) {
  // Filled from index 1 because HINT_CHECK_FUN indexes with LEVEL_NUM, which counts rooms from 1.
  // WalkIdArr must not be longer than the page table.
  for (std::size_t i = 1; i < s_.WalkIdArr.size(); ++i)
    s_.WalkIdArr[i] = pageUrl(sv_.pages, config::kWalkthroughPages[i]);
  root_.gotoAndStop(1);
  root_.setPosition(0, 0);
  notice_.hide();
}

// Levels were given a reference to this object, so their timers and listeners are ended while all
// its members still exist.
MainClass::~MainClass() {
  for (int n = 1; n <= 3; ++n)
    if (auto& o = obj(n)) o->end();
}

// Returns the slot itself so that callers can fill or empty it. Every n other than 1 and 2 gives
// Obj3, so the range has to be checked beforehand, as levelFor does.
std::unique_ptr<LevelController>& MainClass::obj(int n) {
  return n == 1 ? s_.Obj1 : n == 2 ? s_.Obj2 : s_.Obj3;
}

LevelController* MainClass::levelFor(int n) const {
  // LEVEL_NUM can be 0 before a choice and 4 after the last room; both give null here instead of
  // falling through to Obj3.
  if (n < 1 || n > 3) return nullptr;
  return const_cast<MainClass*>(this)->obj(n).get();
}

// The lowest-numbered occupied slot wins.
LevelController* MainClass::liveLevel() const {
  for (int n = 1; n <= 3; ++n)
    if (LevelController* c = levelFor(n)) return c;
  return nullptr;
}

// May be reached from inside the controller's own method. Its lifetime ends at once, but the
// object is parked in retired_ and destroyed by a posted task, after the current call has unwound;
// deleting it here would pull it from under its own running code.
void MainClass::dropLevel(int n) {
  auto& o = obj(n);
  if (!o) return;
  o->end();
  retired_.push_back(std::move(o));
  clock().post(life_.token(), [this] { retired_.clear(); });
}

void MainClass::saveLive() {
  if (LevelController* c = liveLevel()) c->SAVE_FUN();
}

bool MainClass::coversLevel() const {
  // The doors stand closed from the pan's a2 and slide open from its a3.
  return child("ext_level").position() == kShown || child("Loadpan_mc").currentLabel() == "a2" ||
         child("nMc").currentLabel() == "a2";
}

// The name is the key under which unbind finds the handler again, so both must be given the same
// string.
void MainClass::button(ClipRef c, std::string name, void (MainClass::*fn)()) {
  c.setButton(true);
  c.on(PointerType::Tap, life_.token(), std::move(name),
       [this, fn](const PointerEvent&) { (this->*fn)(); });
}

// Takes away the tap handler only; the clip remains a button until setButton(false) is called.
void MainClass::unbind(ClipRef c, std::string_view name) {
  c.off(PointerType::Tap, life_.token(), name);
}

void MainClass::playSound(std::string_view name) { sv_.sound.play(name); }
void MainClass::Main_DisabledFunc() { root_.setPointerEnabled(false); }
void MainClass::Main_EnabledFunc() { root_.setPointerEnabled(true); }

// --- start-up and screens ----------------------------------------------------------------------

void MainClass::StageInit() {
  // The renderer always stretches the stage to the window in both directions, top-left aligned;
  // there is no gesture mode to choose on the desktop.
  auto t = life_.token();
  sv_.events.onActivate(t, "onResume", [this] { onResume(); });
  sv_.events.onActivate(t, "handleActivate", [this] { handleActivate(); });
  sv_.events.onDeactivate(t, "handleDeactivate", [this] { handleDeactivate(); });
  sv_.events.onKey(t, "handleKeys", [this](HardwareKey k, KeyEvent& e) { handleKeys(k, e); });
  // Comes before the labels are bound, so that where AdMob is supported, setup has been called
  // before the loader asks for an interstitial.
  ads_.AdMobExample();
  GAME_START_FUN();
}

// After this, a page is opened by moving root_ alone: PLAY_FUN goes to a3, and the label brings in
// INSTRUCTION_PAGE_FUN, which binds that page's buttons.
void MainClass::GAME_START_FUN() {
  auto t = life_.token();
  root_.bindLabels(t, {{"a1", [this] { MAIN_LOADER_FUN(); }},
                       {"a2", [this] { PLAY_PAGE_FUN(); }},
                       {"a3", [this] { INSTRUCTION_PAGE_FUN(); }},
                       {"a4", [this] { LEVEL_SELECT_PAGE_FUN(); }},
                       {"a5", [this] { GAME_PROCESS_FUN(); }}});
}

void MainClass::MAIN_LOADER_FUN() {
  root_.gotoAndStop("a1");
  auto t = life_.token();
  child("mainloadmc")
      .bindLabels(t, {{"a1", [this] { loader_FUN1(); }},
                      {"a2", [this] { loader_FUN2(); }},
                      {"a3", [this] { loader_FUN3(); }},
                      {"a4", [this] { loader_FUN4(); }},
                      {"a5", [this] { loader_FUN5(); }}});
}

void MainClass::loader_FUN1() {
  ClipRef loader = child("mainloadmc");
  loader.gotoAndStop("a1");
  // Holds the first loader picture for a second, then lets the timeline run. Once onLoaderStart is
  // set, no further start is scheduled.
  if (!s_.onLoaderStart)
    clock().after(1000, life_.token(), [loader]() mutable { loader.gotoAndPlay("a2"); });
}

// Input stays off until loader_FUN5 or the play page turns it on. The interstitial is requested
// here so that it has time to load before a4 wants to show it.
void MainClass::loader_FUN2() {
  Main_DisabledFunc();
  if (ads_.admobSupported()) ads_.createInterstitial();
}

// From this label on, handleKeys leads to the exit dialog instead of quitting outright.
void MainClass::loader_FUN3() { s_.onLoaderStart = true; }

void MainClass::loader_FUN4() {
  // showPendingInterstitial checks two of these flags itself; BackPressed is checked only here.
  if (!s_.isBackground && !s_.BackPressed && !s_.GAME_DEACTIVE) ads_.showPendingInterstitial();
}

void MainClass::loader_FUN5() {
  Main_EnabledFunc();
  ads_.disposeInterstitial();
  root_.gotoAndStop("a2");
  // Comes after disposeInterstitial because it acts on the two flags set there: it clears them and
  // loads the next interstitial.
  ads_.InterstitialAdFun();
}

// Called 700 ms after showPendingInterstitial. On the loader it waits another 700 ms, so the play
// page opens about 1400 ms after the advert was asked for; in the game the exit dialog opens after
// 500 ms more, at about 1200 ms.
void MainClass::PlayGoFun() {
  sv_.log.line("PlayGoFun");
  if (onScreen("a1")) {
    sv_.log.line("PlayGoFun came 1st");
    if (s_.onLoaderStart && child("mainloadmc").currentLabel() == "a4")
      clock().after(700, life_.token(), [this] {
        s_.OnAdComplete = false;
        s_.OnLoaderComplete = false;
        root_.gotoAndStop("a2");
      });
  }
  // ExitAdShow tells an interstitial asked for by the exit key from the one at the end of a level,
  // which FinalPlayGoFun answers.
  if (onScreen("a5") && s_.ExitAdShow) {
    sv_.log.line("PlayGoFun came 2nd");
    s_.ExitAdShow = false;
    s_.OnAdComplete = false;
    clock().after(500, life_.token(), [this] { ETween1(); });
  }
}

void MainClass::PLAY_PAGE_FUN() {
  root_.gotoAndStop("a2");
  ads_.disposeInterstitial();
  // PlayGoFun can bring the player here without passing loader_FUN5, and the input that
  // loader_FUN2 switched off would otherwise stay off.
  Main_EnabledFunc();
  button(child("play_btn"), "PLAY_FUN", &MainClass::PLAY_FUN);
  button(child("rateBtn"), "rateBtnFun", &MainClass::rateBtnFun);
}

void MainClass::PLAY_FUN() {
  playSound("Button");
  // A second tap during the page change finds no handler; PLAY_PAGE_FUN binds it again on the next
  // visit.
  unbind(child("play_btn"), "PLAY_FUN");
  root_.gotoAndStop("a3");
}

void MainClass::rateBtnFun() { playSound("Button"); }

void MainClass::INSTRUCTION_PAGE_FUN() {
  root_.gotoAndStop("a3");
  button(child("PrivacyClip"), "PrivacyBtnFun", &MainClass::PrivacyBtnFun);
  button(child("next_btns"), "nextBtnFun", &MainClass::nextBtnFun);
  button(child("rateBtn"), "rateBtnFun", &MainClass::rateBtnFun);
}

void MainClass::PrivacyBtnFun() {
  playSound("Button");
  sv_.links.open(pageUrl(sv_.pages, config::kPrivacyPage));
}

void MainClass::nextBtnFun() {
  playSound("Button");
  ClipRef next = child("next_btns");
  next.setButton(false);
  unbind(next, "nextBtnFun");
  root_.gotoAndStop("a4");
}

// --- level select ------------------------------------------------------------------------------

void MainClass::showCardLook(int level) {
  ClipRef card = child("Mc/L" + std::to_string(level));
  // Frame 1 of a card is its open look, frame 2 its locked one. SELECT_LEVEL applies the same test
  // to decide whether the room starts, so the two conditions must change together.
  bool open = level == 1 || (level == 2 && s_.LevelAdShow2) || (level == 3 && s_.LevelAdShow3);
  card.gotoAndStop(open ? 1 : 2);
}

void MainClass::LEVEL_SELECT_PAGE_FUN() {
  root_.gotoAndStop("a4");
  s_.GAME_STARTED = false;
  // The first visit creates the banner; later visits keep what is there. After the exit keys have
  // destroyed it, ETween3 makes a new one.
  if (!s_.GAME_ONCE) {
    s_.GAME_ONCE = true;
    ads_.banner_new();
  }
  if (s_.addisposed) {
    s_.addisposed = false;
    ads_.preloadInterstitialAd();
  }
  ads_.preloadRewardAd();
  ClipRef mc = child("Mc"), lft = child("lft"), rft = child("rft");
  // LEVEL_NUM is the room last chosen, or 0 at first. The carousel's frame is the room number, and
  // the arrow that would lead past either end is hidden.
  switch (s_.LEVEL_NUM) {
    case 0:
      mc.gotoAndStop(1);
      lft.setVisible(false);
      showCardLook(1);
      break;
    case 1:
      mc.gotoAndStop(1);
      lft.setVisible(false);
      rft.setVisible(true);
      showCardLook(1);
      break;
    case 2:
      mc.gotoAndStop(2);
      lft.setVisible(true);
      rft.setVisible(true);
      showCardLook(2);
      break;
    case 3:
      mc.gotoAndStop(3);
      lft.setVisible(true);
      rft.setVisible(false);
      showCardLook(3);
      break;
    default:  // after the last level the carousel stays where Level_next left it
      break;
  }
  button(mc, "SELECT_LEVEL", &MainClass::SELECT_LEVEL);
  button(rft, "on_rft", &MainClass::on_rft);
  button(lft, "on_lft", &MainClass::on_lft);
}

void MainClass::on_rft() {
  ClipRef mc = child("Mc");
  // Clamped at 3, so a further tap changes nothing. The right arrow is hidden on frame 3 and comes
  // back in on_lft, for instance when stepping from 3 to 2.
  mc.gotoAndStop(std::min(mc.currentFrame() + 1, 3));
  int f = mc.currentFrame();
  if (f == 2) showCardLook(2);
  if (f == 3) {
    showCardLook(3);
    child("rft").setVisible(false);
    child("lft").setVisible(true);
  }
  child("lft").setVisible(f != 1);
}

void MainClass::on_lft() {
  ClipRef mc = child("Mc");
  mc.gotoAndStop(std::max(mc.currentFrame() - 1, 1));
  int f = mc.currentFrame();
  if (f == 2) {
    showCardLook(2);
    child("rft").setVisible(true);
    child("lft").setVisible(true);
  }
  if (f == 1) {
    child("rft").setVisible(true);
    child("lft").setVisible(false);
    showCardLook(1);
  }
  if (f != 1) child("lft").setVisible(true);
}

void MainClass::SELECT_LEVEL() {
  // Stored even when the room is locked: Yes_Tween reads it to know which room the offer is for.
  s_.LEVEL_NUM = child("Mc").currentFrame();
  bool open = s_.LEVEL_NUM == 1 || (s_.LEVEL_NUM == 2 && s_.LevelAdShow2) ||
              (s_.LEVEL_NUM == 3 && s_.LevelAdShow3);
  if (open)
    root_.gotoAndStop("a5");
  else
    Ad_Show_Func();
}

void MainClass::Ad_Show_Func() {
  ClipRef dialog = child("level_ad");
  dialog.setPosition(kShown.x, kShown.y);
  // The dialog is a child of root_, so its buttons respond only while root_ takes input.
  Main_EnabledFunc();
  child("level_ad/levelYes").setButton(true);
  child("level_ad/levelNo").setButton(true);
  ads_.preloadRewardAd();
  button(child("level_ad/levelYes"), "Yes_Tween", &MainClass::Yes_Tween);
  button(child("level_ad/levelNo"), "No_Tween", &MainClass::No_Tween);
}

void MainClass::Yes_Tween() {
  if (onScreen("a4") && !s_.LevelAdShow) {
    if (s_.LEVEL_NUM == 2 && !s_.LevelAdShow2) {
      ads_.showPendingReward();
      Main_DisabledFunc();
      // Room 2 opens a second later with input off meanwhile. The carousel's frame is checked
      // again when the timer fires, so that its card is redrawn only if it is the one on display.
      // Room 3 opens at once.
      clock().after(1000, life_.token(), [this] {
        s_.LevelAdShow2 = true;
        if (child("Mc").currentFrame() == 2) showCardLook(2);
        Main_EnabledFunc();
      });
    } else if (s_.LEVEL_NUM == 3 && !s_.LevelAdShow3) {
      s_.LevelAdShow3 = true;
      showCardLook(3);
      ads_.showPendingReward();
    }
  }
  child("level_ad").setPosition(kHidden.x, kHidden.y);
  unbind(child("level_ad/levelYes"), "Yes_Tween");
}

void MainClass::No_Tween() {
  child("level_ad").setPosition(kHidden.x, kHidden.y);
  unbind(child("level_ad/levelNo"), "No_Tween");
}

void MainClass::Level_next() {
  root_.gotoAndStop("a4");
  ClipRef mc = child("Mc");
  // The carousel stops at 3 while LEVEL_NUM goes on counting: after room 1 they are 2 and 2, after
  // room 3 they are 3 and 4. Code that uses LEVEL_NUM as an index must therefore check its range;
  // the next SELECT_LEVEL sets it from the frame again.
  mc.gotoAndStop(std::min(s_.LEVEL_NUM + 1, 3));
  s_.LEVEL_NUM += 1;
  sv_.log.line("LEVEL_NUM   :  " + std::to_string(s_.LEVEL_NUM));
  int f = mc.currentFrame();
  if (f == 2) {
    child("lft").setVisible(true);
    child("rft").setVisible(true);
    showCardLook(2);
  } else if (f == 3) {
    child("lft").setVisible(true);
    child("rft").setVisible(false);
    showCardLook(3);
  }
}

// --- game screen host ---------------------------------------------------------------------------

void MainClass::GAME_PROCESS_FUN() {
  root_.gotoAndStop("a5");
  ClipRef pan = child("Loadpan_mc");
  pan.gotoAndStop("a1");
  pan.bindLabels(life_.token(), {{"a1", [this] { LOADPANCLIP_1(); }},
                                 {"a2", [this] { LOADPANCLIP_2(); }},
                                 {"a3", [this] { LOADPANCLIP_3(); }},
                                 {"a4", [this] { LOADPANCLIP_4(); }}});
  // The doors start from a2 before the level is built, so they cover the screen meanwhile. a2
  // switches input off and a3 switches it on again.
  pan.gotoAndPlay("a2");
  GAMELEVEL_START_FUN();
  GAME_AD_FUN();
}

void MainClass::LOADPANCLIP_1() { child("Loadpan_mc").gotoAndStop("a1"); }
void MainClass::LOADPANCLIP_2() { Main_DisabledFunc(); }
void MainClass::LOADPANCLIP_3() { Main_EnabledFunc(); }

void MainClass::LOADPANCLIP_4() {
  ClipRef pan = child("Loadpan_mc");
  pan.gotoAndStop("a4");
  pan.gotoAndStop("a1");
}

void MainClass::GAMELEVEL_START_FUN() {
  root_.gotoAndStop("a5");
  ClipRef host = child("StartGameMc");
  // Chosen by frame number here but answered by label below, so frame n of the host must carry the
  // label "a" followed by n.
  host.gotoAndStop(s_.LEVEL_NUM);
  host.bindLabels(life_.token(), {{"a1", [this] { LEVEL_1_FUN(); }},
                                  {"a2", [this] { LEVEL_2_FUN(); }},
                                  {"a3", [this] { LEVEL_3_FUN(); }}});
}

void MainClass::startLevel(int n) {
  ClipRef host = child("StartGameMc");
  host.gotoAndStop("a" + std::to_string(n));
  ClipRef clip = host.child("MainGameMc" + std::to_string(n));
  // The old controller is ended before the factory runs, so on a replay its listeners no longer
  // act on the clip the new one takes over. For n = 2 that clip is MainGameMc2. Without a factory
  // the slot stays empty and levelFor returns null.
  dropLevel(n);
  if (levels_) obj(n) = levels_(n, clip, *this);
}

void MainClass::GAME_AD_FUN() {
  ClipRef nmc = child("nMc");
  nmc.gotoAndStop("a1");
  nmc.bindLabels(life_.token(), {{"a1", [this] { ADSCLIP_1(); }}, {"a2", [this] { ADSCLIP_2(); }}});
}

void MainClass::ADSCLIP_1() { child("nMc").gotoAndStop("a1"); }

void MainClass::ADSCLIP_2() {
  ClipRef nmc = child("nMc");
  nmc.gotoAndStop("a2");
  if (!s_.adIsshowed) {
    // Looked up after nMc has moved to a2 and kept in the shared state, where the focus handlers
    // and the exit dialog find it to stop and restart it.
    s_.ADS_SUBCLIP = nmc.child("ins");
    s_.ADS_SUBCLIP.bindLabels(life_.token(), {{"a1", [this] { ADS_SUBCLIP_1(); }},
                                              {"a2", [this] { ADS_SUBCLIP_2(); }},
                                              {"a3", [this] { ADS_SUBCLIP_3(); }},
                                              {"a4", [this] { ADS_SUBCLIP_4(); }}});
  }
}

void MainClass::ADS_SUBCLIP_1() { s_.ADS_SUBCLIP.gotoAndStop("a1"); }

void MainClass::ADS_SUBCLIP_2() {
  Main_DisabledFunc();
  // Marks the end-of-level advert: FinalPlayGoFun acts only while this is set, and ExitAdFun then
  // skips its own interstitial.
  s_.FinalAdShow = true;
  s_.ADS_SUBCLIP.gotoAndPlay("a2");
}

void MainClass::ADS_SUBCLIP_3() {
  if (!s_.isBackground && !s_.BackPressed && !s_.GAME_DEACTIVE) ads_.showPendingInterstitial();
}

void MainClass::ADS_SUBCLIP_4() {
  Main_EnabledFunc();
  s_.ADS_SUBCLIP.gotoAndStop("a4");
  // The advert clip goes back to a1 before the level's final page is called, so coversLevel no
  // longer counts it as covering the level.
  child("nMc").gotoAndStop("a1");
  endOfLevelAdvert();
  ads_.InterstitialAdFun();
}

void MainClass::endOfLevelAdvert() {
  if (LevelController* c = levelFor(s_.LEVEL_NUM)) {
    // REMOVE_LIST may lead the shell to drop this very controller. The token, taken beforehand,
    // shows whether that happened, and a level that has ended gets no final page.
    OwnerToken alive = c->token();
    c->REMOVE_LIST();
    if (alive.alive()) c->FINAL_PAGE_FUN();
  }
}

void MainClass::FinalPlayGoFun() {
  // The advert hooks fire after every interstitial, so the screen and FinalAdShow pick out the
  // end-of-level one.
  if (!onScreen("a5") || !s_.FinalAdShow) return;
  sv_.log.line("FinalPlayGoFun");
  clock().after(700, life_.token(), [this] {
    // Keeps ADSCLIP_2 from binding the advert's inner clip again and onResume from playing it.
    s_.adIsshowed = true;
    ClipRef nmc = child("nMc");
    nmc.setVisible(false);
    nmc.gotoAndStop("a1");
    s_.OnAdComplete = false;
    s_.OnLoaderComplete = false;
    s_.FinalAdShow = false;
    endOfLevelAdvert();
  });
}

void MainClass::HINT_CHECK_FUN() {
  if (!s_.HINT_PRESSED) return;
  // Cleared before the page opens, so one press opens one page. With LEVEL_NUM at 0 or 4 the press
  // is used up and nothing opens.
  s_.HINT_PRESSED = false;
  if (s_.LEVEL_NUM >= 1 && s_.LEVEL_NUM <= 3)
    sv_.links.open(s_.WalkIdArr[static_cast<std::size_t>(s_.LEVEL_NUM)]);
}

// --- lifecycle, keys, exit dialog ---------------------------------------------------------------

void MainClass::handleActivate() { sv_.system.keepAwake(true); }

void MainClass::handleDeactivate() {
  // Set first, because showPendingInterstitial gives up while it is true: an advert falling due
  // after focus is lost is not shown.
  s_.GAME_DEACTIVE = true;
  ads_.disposeInterstitial();
  if (onScreen("a5")) {
    if (child("nMc").currentLabel() == "a2") s_.ADS_SUBCLIP.stop();
    ClipRef pan = child("Loadpan_mc");
    // The doors are stopped only within a3 and up to frame 75; during a2, or from frame 76, they
    // run on.
    if (pan.currentLabel() == "a3" && pan.currentFrame() >= 2 && pan.currentFrame() <= 75)
      pan.stop();
  }
  if (onScreen("a1")) {
    ClipRef loader = child("mainloadmc");
    if (loader.currentLabel() == "a4") {
      // Remembers that the loader was stopped here, so onResume restarts it only in that case.
      s_.OnLoaderComplete = true;
      loader.stop();
    }
  }
  if (onScreen("a5")) {
    saveLive();
    sv_.sound.stopAll();
  }
}

void MainClass::onResume() {
  s_.GAME_DEACTIVE = false;
  s_.isBackground = false;
  s_.BackPressed = false;
  bool game = onScreen("a5");
  bool advertRunning = child("nMc").currentLabel() == "a2";
  if (game && advertRunning && !s_.adIsshowed) s_.ADS_SUBCLIP.play();
  // Disposal on losing focus left addisposed set. The interstitial is loaded again only for a
  // level still in play with no advert running, and clearing the flag limits it to one request per
  // disposal.
  if (game && !advertRunning && s_.addisposed && !s_.LevelCompletbg) {
    s_.addisposed = false;
    ads_.preloadInterstitialAd();
  }
  if (onScreen("a1") && s_.OnLoaderComplete) {
    s_.OnLoaderComplete = false;
    child("mainloadmc").play();
  }
  if (game && child("Loadpan_mc").currentFrame() >= 2) child("Loadpan_mc").play();
}

void MainClass::handleKeys(HardwareKey key, KeyEvent& event) {
  // Until the loader has passed a3 there is nothing to confirm: Back quits and other keys are
  // ignored. Afterwards every key delivered here removes the banner and asks for the exit dialog.
  if (!s_.onLoaderStart) {
    if (key == HardwareKey::Back) sv_.system.quit();
    return;
  }
  event.preventDefault();
  ads_.destroyAd();
  ExitAdFun();
}

void MainClass::ExitAdFun() {
  // isBackground is left for ETween1 to set, since showPendingInterstitial returns early when it
  // is true and the dialog would not follow.
  s_.BackPressed = true;
  if (onScreen("a5") && !s_.LevelCompletbg && !s_.FinalAdShow) {
    // The dialog comes through the interstitial's follow-up; without advertising support there
    // is none, and the player stays in the level.
    s_.ExitAdShow = true;
    sv_.log.line("here");
    ads_.showPendingInterstitial();
    return;
  }
  if (onScreen("a5") && s_.LevelCompletbg) {
    ads_.disposeInterstitial();
    sv_.log.line("LevelCompletbg   :  " + std::string(s_.LevelCompletbg ? "true" : "false"));
    ETween1();
    return;
  }
  ads_.disposeInterstitial();
  ETween1();
}

void MainClass::ETween1() {
  s_.isBackground = true;
  bool game = onScreen("a5");
  if (onScreen("a1")) {
    ClipRef loader = child("mainloadmc");
    if (loader.currentLabel() == "a4") {
      // The exit dialog's own mark for a loader it stopped, separate from the OnLoaderComplete
      // used on loss of focus; ETween3 reads it to play on.
      s_.LoadOnce = true;
      loader.stop();
    }
  }
  if (game && child("Loadpan_mc").currentFrame() >= 2) child("Loadpan_mc").stop();
  if (game && child("nMc").currentLabel() == "a2") s_.ADS_SUBCLIP.stop();
  if (s_.LevelCompletbg) ads_.disposeInterstitial();
  // Has to come before the words are read from notice_ below, or the dialog would describe an
  // earlier save.
  if (game) saveLive();
  sv_.sound.stopAll();
  ClipRef dialog = child("ext_level");
  // The dialog says what became of the room: a save that failed is not called kept.
  ExitWords words = exitWords(notice_.last());
  dialog.find("exitTxt").setText(words.line);
  dialog.find("exitNoteTxt").setText(words.note);
  dialog.setPosition(kShown.x, kShown.y);
  // The loader, the closing doors or an advert may have switched input off, and the dialog could
  // not be answered without it.
  Main_EnabledFunc();
  button(child("ext_level/exYes"), "ETween2", &MainClass::ETween2);
  button(child("ext_level/exNo"), "ETween3", &MainClass::ETween3);
  ads_.disposeInterstitial();
}

void MainClass::ETween2() {
  s_.isBackground = false;
  s_.onLoaderStart = false;
  s_.BackPressed = false;
  unbind(child("ext_level/exYes"), "ETween2");
  child("ext_level").setPosition(kHidden.x, kHidden.y);
  // Saves every controller still held, not just the first one as saveLive does, and does so before
  // quitting.
  if (onScreen("a5"))
    for (int n = 1; n <= 3; ++n)
      if (LevelController* c = levelFor(n)) c->SAVE_FUN();
  sv_.system.quit();
}

// Undoes ETween1 when the player stays: the flags are cleared, whatever was stopped plays on, and
// the banner that handleKeys destroyed is created again on the level select and game screens.
void MainClass::ETween3() {
  s_.isBackground = false;
  s_.BackPressed = false;
  bool game = onScreen("a5");
  if (game && child("Loadpan_mc").currentFrame() >= 2) child("Loadpan_mc").play();
  if (onScreen("a4") || game) ads_.banner_new();
  if (onScreen("a1") && s_.LoadOnce) {
    s_.LoadOnce = false;
    child("mainloadmc").play();
  }
  bool advertRunning = child("nMc").currentLabel() == "a2";
  // ETween1 disposed of the interstitial, so a level still in play needs a new one loaded for its
  // end.
  if (game && !advertRunning && s_.addisposed && !s_.LevelCompletbg) {
    s_.addisposed = false;
    ads_.preloadInterstitialAd();
  }
  if (game && advertRunning) s_.ADS_SUBCLIP.play();
  unbind(child("ext_level/exNo"), "ETween3");
  child("ext_level").setPosition(kHidden.x, kHidden.y);
}

}  // namespace latchkey
