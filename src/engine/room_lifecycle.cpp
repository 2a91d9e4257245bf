// The level's life from creation to its final page: title page, start of play, score and
// countdown, the final page and the ways on from it.
#include "engine/room.h"

namespace latchkey {

Room::Room(const LevelData& level, ClipRef levelClip, MainClass& shell, RoomServices services)
    : level_(level),
      clip_(levelClip),
      shell_(shell),
      sv_(std::move(services)),
      store_(sv_.stores.open(level.store)),
      st_(RoomState::start(level)),
      clock_(shell.clock()),
      stage_(shell.stage()) {
  // Index 0 is an empty filler, so Right, Left, Up and Down are 1 to 4, like their "num" and the
  // columns of the arrow table.
  GME_VIS_BTNARR = {ClipRef(), child("RightBtn"), child("LeftBtn"), child("UpBtn"),
                    child("DownBtn")};
  child("LOADBTN").gotoAndStop(store_.size() == 0 ? 1 : 2);
  stage_.onStepEnd(token(), [this] { saveWhileInactive(); });
  CLIP_PROCESS_FUN();
}

Room::~Room() { end(); }

ClipRef Room::sceneClip(int k) const { return clip_.child("Clip" + std::to_string(k)); }

// The name is the key under which disarm takes the handler off again, so both calls must use the
// same one.
void Room::arm(ClipRef c, const std::string& name, std::function<void(const PointerEvent&)> fn) {
  c.setButton(true);
  c.setTabEnabled(false);
  c.on(PointerType::Tap, token(), name, std::move(fn));
}

void Room::disarm(ClipRef c, const std::string& name) {
  c.setButton(false);
  c.off(PointerType::Tap, token(), name);
}

void Room::DisabledFunc() { shell_.Main_DisabledFunc(); }
void Room::EnabledFunc() { shell_.Main_EnabledFunc(); }

// Ties the timeline to the code: moving the clip to a label is what runs the title page, a scene
// or the final page. Scene k sits on label "a" + k.
void Room::CLIP_PROCESS_FUN() {
  std::vector<std::pair<std::string, FrameFn>> labels;
  labels.emplace_back("PLAYPAGE", [this] { CLIP_PLAY_FUN(); });
  for (int k = 1; k <= level_.sceneCount(); ++k)
    labels.emplace_back("a" + std::to_string(k), [this, k] { CLIP_FUN(k); });
  labels.emplace_back("FinalPage", [this] { FINAL_PAGE_FUN(); });
  clip_.bindLabels(token(), std::move(labels));
}

void Room::CLIP_PLAY_FUN() {
  clip_.gotoAndStop("PLAYPAGE");
  // An empty store is tested first, because LOAD_FUN would take its missing keys for a misfit and
  // try to set the store aside.
  bool record = store_.size() > 0 && LOAD_FUN();
  ClipRef load = child("LOADBTN");
  if (record && !st_.GameComplete) {
    load.gotoAndStop(2);
    arm(load, "LOADBTN_Fun", [this](const PointerEvent&) { LOADBTN_Fun(); });
    LOAD_FUN();
  } else {
    load.gotoAndStop(1);
    disarm(load, "LOADBTN_Fun");
    clearStore();
    GAME_RESET_FUN();
  }
  arm(child("Play_level"), "Play_level_Fun", [this](const PointerEvent&) { Play_level_Fun(); });
  arm(child("rateBtn"), "rateBtnFun", [this](const PointerEvent&) { shell_.rateBtnFun(); });
}

// Starts a new game even when a saved one was loaded for the title page, and drops that record
// from the store.
void Room::Play_level_Fun() {
  shell_.playSound("Button");
  disarm(child("Play_level"), "Play_level_Fun");
  clearStore();
  GAME_RESET_FUN();
  clip_.gotoAndStop("a1");
  INIT_FUN();
  OBJECT_PROC_FUN();
}

// The title page has already loaded st_, so this only moves to the saved frame and builds the room
// around it.
void Room::LOADBTN_Fun() {
  shell_.playSound("Button");
  disarm(child("LOADBTN"), "LOADBTN_Fun");
  clip_.gotoAndStop(st_.GME_FRAME);
  INIT_FUN();
  OBJ_ARRANGE_FUN();
}

// Sets up what a new game and a resumed one share. The clip must already be on a scene.
// GME_VIS_BTNARR is filled before BTN_VISIBLE_FUN and BTN_PROCESS_FUN, which index it, and the
// inner window is put on "empty", the label later presses test for.
void Room::INIT_FUN() {
  shell_.state().GAME_STARTED = true;
  child("watch_vid").setVisible(false);
  child("HomeMc").setVisible(false);
  child("popUp").setVisible(false);
  child("IN_WIN_PAN").gotoAndStop("empty");
  st_.GME_STARTED = true;
  GME_VIS_BTNARR = {ClipRef(), child("RightBtn"), child("LeftBtn"), child("UpBtn"),
                    child("DownBtn")};
  IN_WIN_PAN_FUN();
  BTN_VISIBLE_FUN();
  BTN_PROCESS_FUN();
  SCROLL_FUN();
  HINT_HOME_FUN();
  GME_PAN_CLIP = child("PAN_MC/CONT_MC");
  GME_CAL_CLIP = child("called");
  GME_IW_CLIP = child("IN_WIN_PAN");
  OBJECT_DRAG_FUN();
  OBJECT_INIT_FUN();
  // The bar shows where play stands from the first frame, not only from the first tick.
  showScore();
  showTime();
  startTimers();
}

// The timers keep ticking through a hint, the home dialog, deactivation or an offline pause. Their
// ticks just do nothing while this is false.
bool Room::counting() const {
  const ShellState& s = shell_.state();
  return s.GAME_STARTED && !s.HINT_PRESSED && !s.GAME_DEACTIVE && !s.HOME_PRESSED &&
         !s.gameInterPause;
}

void Room::startTimers() {
  // Without this, a second start would leave two score timers running and add 14 a second instead
  // of 7.
  stopTimers();
  scoreTimer_ = clock_.every(1000, token(), [this] { gametimer(); });
  countdownTimer_ = clock_.every(1000, token(), [this] { timerFun(); });
}

void Room::stopTimers() {
  clock_.stop(scoreTimer_);
  clock_.stop(countdownTimer_);
}

void Room::gametimer() {
  if (!counting()) return;
  st_.Score += 7;
  showScore();
}

void Room::timerFun() {
  if (!counting()) return;
  st_.TIMECNT -= 1;
  // The countdown wraps from 1 straight to 480, so 0 is neither shown nor saved. readRecord relies
  // on this range of 1 to 480.
  if (st_.TIMECNT <= 0) {
    st_.TIMECNT = 480;
    clock_.stop(countdownTimer_);
    countdownTimer_ = clock_.every(1000, token(), [this] { timerFun(); });
  }
  showTime();
}

void Room::showScore() { child("Scoretxt").setText(std::to_string(st_.Score)); }
void Room::showTime() { child("TimeTxt").setText(std::to_string(st_.TIMECNT)); }

// Undoes startTimers and the press handlers of OBJECT_DRAG_FUN, under the same handler name.
void Room::REMOVE_LIST() {
  stopTimers();
  shell_.state().GAME_STARTED = false;
  for (int n = 1; n <= st_.GME_TOTAL; ++n) {
    ClipRef md = panelItem(n);
    md.setButton(false);
    md.off(PointerType::Press, token(), "PAN_DOWN_FUN");
  }
  shell_.stopAllSounds();
}

void Room::FINAL_PAGE_FUN() {
  clip_.gotoAndStop("FinalPage");
  child("total_txt").setText(std::to_string(st_.Score));
  shell_.state().adIsshowed = true;
  EnabledFunc();
  GAME_RESET_FUN();
  ClipRef nmc = shell_.root().child("nMc");
  nmc.gotoAndStop("a1");
  nmc.setVisible(true);
  // GAME_RESET_FUN leaves the countdown as it is, so it is put back here.
  st_.TIMECNT = 480;
  // The round is over: an emptied store makes the title page offer no saved game.
  clearStore();
  arm(child("again_btn"), "AGAINBTN_FUN", [this](const PointerEvent&) { AGAINBTN_FUN(); });
  arm(child("rateBtn"), "rateBtnFun", [this](const PointerEvent&) { shell_.rateBtnFun(); });
  arm(child("NextLevel"), "NextLevelFun", [this](const PointerEvent&) { NextLevelFun(); });
}

// The store is emptied before the jump, because PLAYPAGE runs CLIP_PLAY_FUN, which would load
// whatever is still in it.
void Room::AGAINBTN_FUN() {
  GAME_RESET_FUN();
  clearStore();
  clock_.stop(scoreTimer_);
  shell_.stopAllSounds();
  clip_.gotoAndStop("PLAYPAGE");
}

void Room::NextLevelFun() {
  GAME_RESET_FUN();
  clearStore();
  clock_.stop(scoreTimer_);
  shell_.stopAllSounds();
  shell_.state().HOME_PRESSED = false;
  shell_.state().GAME_STARTED = false;
  // Copied to a local first: after dropLevel the member shell_ may no longer be read.
  MainClass& shell = shell_;
  shell.dropLevel(level_.number);  // this controller ends here; nothing of it runs again
  shell.Level_next();
}

}  // namespace latchkey
