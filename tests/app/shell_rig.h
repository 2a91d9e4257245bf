/*
 * Builds a small root clip in code, runs the real MainClass on it and puts recording fakes behind
 * its services. shellRoot supplies the labels and child names the shell looks up, and its frame
 * numbers, at 10 frames a second, set the times that tests wait for. ShellRig owns it all: the
 * constructor only mounts and wires, start() runs StageInit, and the screen helpers go on from
 * there, each through the one before. The network's support has to be set between construction and
 * start().
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../runtime/symbols.h"
#include "app/main_class.h"
#include "platform/app_events.h"
#include "platform/fake_ad_network.h"
#include "platform/recording_links.h"
#include "platform/recording_sound.h"
#include "platform/recording_system.h"

namespace latchkey::test {

// A level controller that records what the shell asks of it.
class FakeLevel : public LevelController {
 public:
  // Keeps a reference to the caller's list, which must outlive the controller, and logs its own
  // making so that a test can see which level was made and when.
  explicit FakeLevel(std::vector<std::string>& calls, int n) : calls_(calls), n_(n) {
    calls_.push_back("new Level" + std::to_string(n_));
  }
  void SAVE_FUN() override { calls_.push_back("SAVE_FUN " + std::to_string(n_)); }
  void REMOVE_LIST() override { calls_.push_back("REMOVE_LIST " + std::to_string(n_)); }
  void FINAL_PAGE_FUN() override { calls_.push_back("FINAL_PAGE_FUN " + std::to_string(n_)); }

 private:
  std::vector<std::string>& calls_;
  int n_;
};

// Timeline lengths of the rig's root clip, in frames at 10 frames a second.
struct RigTimings {
  int loaderA4toA5 = 5;  // 500 ms: shorter than the 700 ms follow-up
  // 1000 ms, less than the 1400 ms that the two follow-ups take from a3, so by default the clip's
  // own a4 ends the level.
  int insA3toA4 = 10;
};

// The root clip the shell expects, built in code: five screen labels and the children each
// screen binds, with short animations.
inline SymbolPtr shellRoot(RigTimings t = {}, SymbolPtr level1 = nullptr) {
  SymbolPtr sq = Sym("sq").box({0, 0, 40, 40});
  // The label sits on the loader's last frame: 20 + 5 = 25 by default, 500 ms after a4.
  int a5 = 20 + t.loaderA4toA5;
  SymbolPtr loader = Sym("loader", a5)
                         .label("a1", 1)
                         .label("a2", 2)
                         .label("a3", 10)
                         .label("a4", 20)
                         .label("a5", a5)
                         .box({0, 0, 10, 10});
  SymbolPtr card = Sym("card", 2).label("open", 1).label("locked", 2).box({0, 0, 300, 200});
  // Frame n holds only card n, in the same place each time. A tap on the middle of the carousel
  // therefore meets the current card, and a path such as Mc/L2 can be found on frame 2 only.
  SymbolPtr carousel = Sym("carousel", 3)
                           .child("L1", card, 1, 1, 250, 100)
                           .child("L2", card, 2, 2, 250, 100)
                           .child("L3", card, 3, 3, 250, 100);
  SymbolPtr dialog = Sym("dialog")
                         .box({0, 0, 800, 480})
                         .child("levelYes", sq, 1, 1, 300, 300)
                         .child("levelNo", sq, 1, 1, 460, 300);
  SymbolPtr exitDialog = Sym("exit")
                             .box({0, 0, 800, 480})
                             .child("exYes", sq, 1, 1, 300, 300)
                             .child("exNo", sq, 1, 1, 460, 300)
                             .child("exitTxt", Sym("exitTxt").text(""), 1, 1, 400, 217)
                             .child("exitNoteTxt", Sym("exitNoteTxt").text(""), 1, 1, 400, 243);
  // At 100 ms a frame, a2 comes after 100 ms, a3 after 1900 ms and a4, the last frame, after 7900
  // ms.
  SymbolPtr pan = Sym("pan", 80).label("a1", 1).label("a2", 2).label("a3", 20).label("a4", 80).box(
      {0, 0, 10, 10});
  SymbolPtr level = Sym("level").box({0, 0, 800, 480});
  // One frame per level, so choosing a level is a matter of the frame. A caller's level1 replaces
  // the plain box for level one only.
  SymbolPtr host = Sym("host", 3)
                       .label("a1", 1)
                       .label("a2", 2)
                       .label("a3", 3)
                       .child("MainGameMc1", level1 ? level1 : level, 1, 1)
                       .child("MainGameMc2", level, 2, 2)
                       .child("MainGameMc3", level, 3, 3);
  int insEnd = 10 + t.insA3toA4;
  SymbolPtr ins = Sym("ins", insEnd)
                      .label("a1", 1)
                      .label("a2", 2)
                      .label("a3", 10)
                      .label("a4", insEnd)
                      .box({0, 0, 10, 10});
  // Frame 1 is empty. Going to a2 makes a fresh `ins`, and going back to a1 destroys it.
  SymbolPtr nmc = Sym("nmc", 2).label("a1", 1).label("a2", 2).child("ins", ins, 2, 2);
  // One frame per screen. The exit dialog and the save notice span all five frames, so they can be
  // found on every screen; the two dialogs start parked at y -800, outside the 480 high stage.
  SymbolPtr root = Sym("root", 5)
                       .label("a1", 1)
                       .label("a2", 2)
                       .label("a3", 3)
                       .label("a4", 4)
                       .label("a5", 5)
                       .box({0, 0, 800, 480})
                       .child("mainloadmc", loader, 1, 1)
                       .child("play_btn", sq, 2, 2, 380, 220)
                       .child("rateBtn", sq, 2, 3, 20, 20)
                       .child("PrivacyClip", sq, 3, 3, 100, 400)
                       .child("next_btns", sq, 3, 3, 700, 400)
                       .child("Mc", carousel, 4, 4)
                       .child("lft", sq, 4, 4, 50, 220)
                       .child("rft", sq, 4, 4, 710, 220)
                       .child("level_ad", dialog, 4, 4, 0, -800)
                       .child("StartGameMc", host, 5, 5)
                       .child("Loadpan_mc", pan, 5, 5)
                       .child("nMc", nmc, 5, 5)
                       .child("ext_level", exitDialog, 1, 5, 0, -800)
                       .child("saveNotice",
                              Sym("notice")
                                  .box({0, 40, 690, 40})
                                  .child("noticeTxt", Sym("noticeTxt").text(""), 1, 1, 345, 60),
                              1, 5);
  return root;
}

struct ShellRig {
  // The order matters: the shell is given the members above it, and the fake levels write to
  // levelCalls, so these are built before the shell and destroyed after it.
  StageFixture f;
  RecordingSound sound;
  RecordingLinks links;
  AppEvents events;
  RecordingSystem system;
  FakeAdNetwork adNet;
  bool withExtension = true;
  std::vector<std::string> levelCalls;
  std::unique_ptr<MainClass> shell;

  // Looked at each time a level is made, so a test may set it after building the rig.
  LevelFactory levelFactory;  // when set, makes the controllers instead of FakeLevel

  explicit ShellRig(RigTimings t = {}, bool extension = true, SymbolPtr level1 = nullptr)
      : withExtension(extension) {
    // The clip is mounted first because MainClass takes it as an argument. The level factory
    // captures `this`, so the rig must stay where it was built.
    ClipRef root = f.mount(shellRoot(t, level1));
    shell = std::make_unique<MainClass>(
        ShellServices{f.stage, f.log, sound, links, events, system,
                      withExtension ? &adNet : nullptr, "/game/hints"},
        root, [this](int n, ClipRef clip, MainClass& sh) -> std::unique_ptr<LevelController> {
          if (levelFactory) return levelFactory(n, clip, sh);
          return std::make_unique<FakeLevel>(levelCalls, n);
        });
  }
  ShellState& s() { return shell->state(); }
  ClipRef at(std::string_view path) { return f.stage.find(path); }
  std::string screen() { return f.stage.root().currentLabel(); }
  void tap(std::string_view path) {
    // Presses the middle of the clip's bounds through the stage, so input locks apply as they do
    // to a real pointer. The clip has to be on the current frame to be found.
    Point p = at(path).bounds().centre();
    f.stage.pointerDown(p);
    f.stage.pointerUp(p);
    // Runs work that is already due without moving the time on.
    f.clock.runDue();
  }
  void wait(Millis ms) { f.clock.advance(ms); }
  void start() {
    shell->StageInit();
    if (withExtension && adNet.isSupported() && adNet.isPlatformSupported(AdPlatform::AdMob))
      adNet.fireInitialised();
  }
  void loadInterstitial() {
    // Does nothing when no interstitial exists, for example after a disposal.
    if (adNet.interstitial()) adNet.interstitial()->fireLoaded();
  }
  // From start-up to the play page.
  void toPlayPage() {
    start();
    // By default the play page comes after 32 rounds, at 3200 ms. The cap of 100 rounds, 10
    // seconds, keeps a loader that never arrives from hanging the test.
    for (int i = 0; i < 100 && screen() != "a2"; ++i) wait(100);
  }
  void toLevelSelect() {
    toPlayPage();
    tap("play_btn");
    tap("next_btns");
  }
  void toGameScreen(int level = 1) {
    toLevelSelect();
    // Opens levels two and three without the dialog, so that the tap on the card starts the level.
    // The arrow is tapped level - 1 times, twice for level three.
    s().LevelAdShow2 = s().LevelAdShow3 = true;
    for (int i = 1; i < level; ++i) tap("rft");
    tap("Mc");
    // Past the pan's a3 at 1900 ms, where input is unlocked again.
    wait(3000);  // the loading pan runs out
  }
  int logIndex(std::string_view line, int from = 0) {
    // Matches whole lines and gives the index, or -1. Passing the last find plus one as `from`
    // checks that lines come in order.
    const auto& l = f.log.lines();
    for (int i = from; i < static_cast<int>(l.size()); ++i)
      if (l[static_cast<std::size_t>(i)] == line) return i;
    return -1;
  }
  // The dialog is on every screen, so its position tells: (0, 0) when shown, (0, -800) when
  // parked.
  bool exitDialogShown() { return at("ext_level").position() == Point{0, 0}; }
};

}  // namespace latchkey::test
