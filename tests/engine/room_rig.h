#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../app/shell_rig.h"
#include "engine/patterns.h"
#include "engine/room.h"
#include "levels/level_rows.h"
#include "platform/forced_network.h"
#include "platform/memory_store.h"

namespace latchkey::test {

// A small room built in code: two scenes and a final page.
//   scene a1 (Clip1): m1 standard (item 2 at a1, flag 1, offers 3); m2 tap to open (flag 2,
//     offers 1 and 4); item 5 lying in the scene.
//   scene a2 (Clip2): m3 two stages (item 3 at a1 = flag 3, item 5 at a3 = flag 4, offers 6);
//     m4 a set of items 1 and 4 (flags 5, 6, done 7, offers 2); m5 a two-use target of item 6
//     with m3... (see the data below).
// Items 1..7; item 7 owns inner-window state 1 (tap to open, flag 9, holds nothing it uses up).
// With `door`, scene a2 also holds a door, zoom view 5, opened with item 8.
inline SymbolPtr roomLevelSymbol(bool door = false) {
  SymbolPtr sq = Sym("sq").box({-20, -20, 40, 40});
  SymbolPtr tap = Sym("tap").box({-20, -20, 40, 40}, GraphicKind::TapArea);
  SymbolPtr drop = Sym("drop").box({-100, -100, 200, 200}, GraphicKind::DropArea);
  SymbolPtr text = Sym("text").text("");
  SymbolPtr two = Sym("two", 2).box({-20, -20, 40, 40});
  // A close-up's inner clip: a1 waits, a2..a3 animates (5 frames), a3 rests, a4..a5 more stages.
  auto inner = [&](const std::string& name, std::vector<std::string> items, bool sets = false) {
    Sym s(name, 20);
    s.label("a1", 1).label("a2", 2).label("a3", 6).label("a4", 7).label("a5", 11);
    s.box({0, 0, 690, 390});
    s.child("hitMc", drop, 1, 20, 345, 195).child("clickmc", tap, 1, 20, 100, 100);
    double x = 200;
    for (const auto& i : items) s.child(i, sq, 1, 20, x += 60, 300);
    if (sets) s.child("s_1", sq, 1, 20, 300, 100).child("s_4", sq, 1, 20, 400, 100);
    return SymbolPtr(s);
  };
  auto zoom = [&](int n, SymbolPtr in, std::vector<std::string> lookItems = {}) {
    Sym z("m" + std::to_string(n), 4);
    z.label("a1", 1).label("a2", 2).label("a3", 3).label("a4", 4);
    z.box({0, 0, 60, 60}, GraphicKind::Picture, 1, 1);
    z.box({0, 0, 60, 60}, GraphicKind::Picture, 3, 4);
    z.child("m" + std::to_string(n) + "_1", in, 2, 2, -100 * n, -60);
    // A scene-look child, for the rooms whose looks are labels of a child instead of the view.
    z.child("m" + std::to_string(n) + "_2",
            Sym("m" + std::to_string(n) + "_2", 2)
                .label("a1", 1)
                .label("a2", 2)
                .child("obj2_0", sq, 1, 2, 30, 30),
            1, 1);
    for (const auto& i : lookItems) z.child(i, sq, 1, 1, 30, 30).child(i, sq, 3, 4, 30, 30);
    return SymbolPtr(z);
  };
  SymbolPtr clip1 = Sym("Clip1")
                        .box({0, 40, 690, 390})
                        .child("m1", zoom(1, inner("m1_1", {"obj3_0"}), {"obj3_0"}), 1, 1, 100, 100)
                        .child("m2", zoom(2, inner("m2_1", {"obj1_0", "obj4_0"})), 1, 1, 250, 100)
                        .child("obj5_0", sq, 1, 1, 400, 300);
  Sym clip2Sym = Sym("Clip2")
                     .box({0, 40, 690, 390})
                     .child("m3", zoom(3, inner("m3_1", {"obj6_0"})), 1, 1, 100, 100)
                     .child("m4", zoom(4, inner("m4_1", {"obj2_0"}, true)), 1, 1, 250, 100);
  if (door) {
    SymbolPtr swing = Sym("door", 30).label("a1", 1).label("a2", 2).label("a3", 24).label("a4", 30);
    SymbolPtr look = Sym("m5_2", 2)
                         .label("a1", 1)
                         .label("a2", 2)
                         .child("handle", sq, 1, 1, 10, 10)
                         .child("door", swing, 2, 2);
    Sym m5("m5", 2);
    m5.label("a1", 1).label("a2", 2).box({0, 0, 60, 60}, GraphicKind::TapArea, 1, 1);
    m5.child("m5_2", look, 1, 1).child("m5_1", inner("m5_1", {}), 2, 2, -400, -60);
    clip2Sym.child("m5", m5, 1, 1, 400, 100);
  }
  SymbolPtr clip2 = clip2Sym;
  Sym cont("cont");
  // The slots lie under the items; only their positions count.
  const int items = door ? 8 : 7;
  for (int k = 0; k < items; ++k) cont.child("nn" + std::to_string(k), sq, 1, 1, 35, 95 + 69 * k);
  for (int n = 1; n <= items; ++n)
    cont.child("md" + std::to_string(n), sq, 1, 1, 35, 1000 + 70 * n);
  SymbolPtr pan = Sym("pan")
                      .child("Up_Arr", sq, 1, 1, 50, 20)
                      .child("Down_Arr", sq, 1, 1, 50, 460)
                      .child("CONT_MC", cont, 1, 1, 0, 0)
                      .mask({0, 61, 100, 345});  // one page of five slots, as the rooms' art
  SymbolPtr called = Sym("called", items).box({-28, -28, 56, 56});
  SymbolPtr inState = Sym("in_1", 10)
                          .label("a1", 1)
                          .label("a2", 2)
                          .label("a3", 5)
                          .box({0, 0, 400, 300})
                          .child("clickmc", tap, 1, 10, 200, 150)
                          .child("hitMc", drop, 1, 10, 200, 150);
  SymbolPtr window =
      Sym("win", 2).label("a1", 1).label("empty", 2).child("in_1", inState, 1, 1, 190, 90);
  SymbolPtr home = Sym("home")
                       .box({0, 0, 800, 480})
                       .child("hmeYesBtn", sq, 1, 1, 300, 300)
                       .child("hmeNoBtn", sq, 1, 1, 500, 300);
  SymbolPtr popup = Sym("popup").box({0, 0, 800, 480}).child("okBtn", sq, 1, 1, 400, 300);
  Sym level("level", 4);
  level.label("PLAYPAGE", 1).label("a1", 2).label("a2", 3).label("FinalPage", 4);
  level.child("Play_level", sq, 1, 1, 400, 240)
      .child("LOADBTN", two, 1, 1, 400, 320)
      .child("rateBtn", sq, 1, 1, 60, 60)
      .child("rateBtn", sq, 4, 4, 60, 60)
      .child("Clip1", clip1, 2, 2)
      .child("Clip2", clip2, 3, 3)
      .child("RightBtn", sq, 2, 3, 660, 235)
      .child("LeftBtn", sq, 2, 3, 30, 235)
      .child("UpBtn", sq, 2, 3, 345, 60)
      .child("DownBtn", sq, 2, 3, 30, 400)
      .child("PAN_MC", pan, 2, 3, 700, 0)
      .child("IN_WIN_PAN", window, 2, 3)
      .child("CloseBtn", sq, 2, 3, 600, 100)
      .child("Scoretxt", text, 2, 3, 100, 10)
      .child("TimeTxt", text, 2, 3, 200, 10)
      .child("watch_vid", sq, 2, 3, 500, 20)
      .child("HOME_BTN", sq, 2, 3, 600, 20)
      .child("HINT_BTN", sq, 2, 3, 650, 20)
      .child("HomeMc", home, 2, 3)
      .child("popUp", popup, 2, 3)
      .child("called", called, 2, 3, 1000, 0)
      .child("total_txt", text, 4, 4, 300, 200)
      .child("again_btn", sq, 4, 4, 300, 300)
      .child("NextLevel", sq, 4, 4, 500, 300);
  return level;
}

inline LevelData roomLevelData() {
  using namespace patterns;
  using namespace rows;
  LevelData d;
  d.number = 1;
  d.className = "Level1";
  d.store = "key1";
  d.items = 7;
  d.flags = 12;
  d.zooms = 4;
  scenesInARow(d, 2);
  d.scenes = {{}, {"a1", "Clip1", 1, 2, {1, 2}, {5}}, {"a2", "Clip2", 3, 4, {3, 4}, {}}};
  auto setRow = [](std::string name, int hit, int zoom) {
    return setMember(std::move(name), hit, zoom, 7, {5, 6});
  };
  d.rows = {{},
            setRow("red gem", 5, 4),                                            // 1
            zoomTarget("brass key", 1, 1),                                      // 2
            zoomTarget("screwdriver", 3, 3),                                    // 3
            setRow("blue gem", 6, 4),                                           // 4
            zoomTarget("oil can", 4, 3, "a3"),                                  // 5
            zoomTargets("hammer", {{10, 1, "a3", 0, 0}, {11, 2, "a3", 0, 0}}),  // 6: two targets
            owner("tin box")};  // 7: owner of inner-window state 1
  d.completion = {{}, {taken(3)}, {taken(1), taken(4)}, {taken(6)}, {taken(2)}};
  d.completeStart = {0, 0, 0, 0, 0};
  d.innerOwners = {0, 7};
  d.innerContents = {{}, {{1, 0}}};
  d.zoomStories = {standard(1, 1, {3}), tapToOpen(2, 2, {1, 4}), twoStage(3, 3, 4, {6}),
                   setOf(4, 7, {{1, 5}, {4, 6}}, {2})};
  d.innerStories = {innerTapToOpen(1, 9, {})};
  return d;
}

// The room with its door, zoom view 5 in scene a2, which `story` tells; item 8 dropped on it
// sets `dropFlag`, and `completionFlag` shuts the view.
inline LevelData roomWithDoor(ZoomStory story, int dropFlag, int completionFlag) {
  LevelData d = roomLevelData();
  d.items = 8;
  d.zooms = 5;
  d.flags = 30;
  d.scenes[2] = {"a2", "Clip2", 3, 5, {3, 4, 5}, {}};
  d.rows.push_back(rows::zoomTarget("door key", dropFlag, 5));
  d.completion.push_back({rows::flag(completionFlag)});
  d.completeStart.push_back(0);
  d.zoomStories.push_back(std::move(story));
  return d;
}

// The shell rig with the room as level 1.
struct RoomRig : ShellRig {
  LevelData data = roomLevelData();
  MemoryStoreService stores;
  StoreService* storeService = &stores;  // a test may put the desktop's file stores here
  ForcedNetwork net{true};

  explicit RoomRig(std::optional<LevelData> level = std::nullopt)
      : ShellRig(RigTimings{}, true, roomLevelSymbol(level.has_value())) {
    if (level) data = std::move(*level);
    levelFactory = [this](int, ClipRef clip, MainClass& sh) -> std::unique_ptr<LevelController> {
      return std::make_unique<Room>(data, clip, sh, RoomServices{*storeService, net, {}});
    };
  }
  Room* room() { return dynamic_cast<Room*>(shell->levelFor(1)); }
  RoomState& st() { return room()->state(); }
  ClipRef lvl(std::string_view path) { return at("StartGameMc/MainGameMc1").find(path); }
  void tapLevel(std::string_view path) { tap("StartGameMc/MainGameMc1/" + std::string(path)); }
  // Into the first scene of a new game.
  void play() {
    toGameScreen(1);
    tapLevel("Play_level");
  }
  // Drags panel item n onto the stage point `to`, as a finger would, and lets the proxy settle.
  void dragItem(int n, Point to) {
    Point from = lvl("PAN_MC/CONT_MC/md" + std::to_string(n)).bounds().centre();
    f.stage.pointerDown(from);
    for (int i = 1; i <= 10; ++i) {
      f.stage.pointerMove({from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
      wait(100);
    }
    wait(300);
    f.stage.pointerUp(to);
    f.clock.runDue();
  }
  std::vector<int> inventory() { return st().GME_ARRAY; }
};

}  // namespace latchkey::test
