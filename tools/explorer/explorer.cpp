/*
 * Turns a room's tables into script lines, runs them through the game and reports whether the door
 * opened. explore() makes passes over the scenes: goTo() walks to one, sceneWork() works through
 * it, and zoomWork() takes over whenever a close-up opens; innerWindowWork() ends the pass. Moves
 * go through play(), which records accepted lines in path_, while results are read back from the
 * live room and its clips. state() needs a room that still exists, and a move can end it, so
 * doorOpen() is asked between moves.
 */
#include "tools/explorer/explorer.h"

#include <algorithm>
#include <cstdio>
#include <queue>

#include "tools/explorer/puzzle_moves.h"

namespace latchkey::tools {

namespace {

// A room takes one walk per step of its longest chain; past this many, it is going in circles.
constexpr int kMaxPasses = 80;
// Rounds of work inside one close-up before moving on (each round does everything once).
constexpr int kMaxRounds = 12;
// Pages the panel scrolls through to find an item.
constexpr int kMaxPages = 8;

std::string num(int n) { return std::to_string(n); }

}  // namespace

// data_ is a reference, so the level data must outlive the explorer. A level without a puzzle
// factory leaves puzzles_ empty, and zoomWork() then skips its solving step.
Explorer::Explorer(GameRun& run, const LevelEntry& entry) : run_(run), data_(entry.data) {
  if (entry.puzzles) puzzles_ = entry.puzzles();
}

ClipRef Explorer::level() { return run_.session().levelClip(); }

const RoomState& Explorer::state() { return run_.room()->state(); }

bool Explorer::play(const std::string& lines) {
  // Line by line, so that the path keeps only what the game took: a designer replays it as is.
  bool all = true;
  std::size_t start = 0;
  while (start < lines.size()) {
    // With no newline left, npos as the length takes the rest of the text. A newline at the very
    // end leaves no empty line behind, because start then equals the size.
    std::size_t end = lines.find('\n', start);
    std::string line = lines.substr(start, end == std::string::npos ? end : end - start);
    // The 11 characters cut off are "tap @level/", so tapLine() gets "DownBtn" from "tap
    // @level/DownBtn". Drags, presses and waits pass through as written.
    if (line.rfind("tap @level/", 0) == 0) line = tapLine(line.substr(11));
    // An empty result from run() means the line was accepted. A refused line stays out of the path
    // but does not stop the lines after it.
    if (!line.empty() && run_.run(line).empty())
      path_.push_back(line);
    else
      all = false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return all;
}

std::string Explorer::tapLine(const std::string& path) {
  // The centre of a clip's bounds may fall on a neighbour that overlaps it (a placed picture
  // widens a view's bounds): then a point where the clip itself takes the tap.
  ClipRef c = level().find(path);
  Stage& stage = run_.session().stage();
  // A hit on a child counts for the clip too, so the walk goes from the clip that was hit up
  // through its parents.
  auto reaches = [&](Point p) {
    for (ClipRef h = stage.hitTest(p); h; h = h.parent())
      if (h == c) return true;
    return false;
  };
  Rect b = c.bounds();
  if (!c || b.empty() || reaches({b.x + b.w / 2, b.y + b.h / 2})) return "tap @level/" + path;
  constexpr int kGrid = 9;
  // Tries the 64 inner points of a nine-part grid, row by row, leaving out the edges. Bounds 90
  // wide from x 0 are probed at 10, 20 and so on up to 80.
  for (int i = 1; i < kGrid; ++i)
    for (int j = 1; j < kGrid; ++j) {
      Point p{b.x + b.w * j / kGrid, b.y + b.h * i / kGrid};
      if (p.x < 0 || p.y < 0 || p.x >= Stage::kWidth || p.y >= Stage::kHeight || !reaches(p))
        continue;
      char buf[64];
      std::snprintf(buf, sizeof buf, "tapxy %.1f %.1f", p.x, p.y);
      return buf;
    }
  return "tap @level/" + path;
}

bool Explorer::doorOpen() {
  if (!run_.room() || !level()) return true;  // the room has ended: its door opened
  if (level().currentLabel() == "FinalPage") return true;
  for (const ZoomStory& z : data_.zoomStories)
    if (z.door && state().flag(z.door->openedFlag)) return true;
  return false;
}

// A fingerprint of the room, compared as text before and after work to see whether anything
// changed. The bars keep the lists apart, so a value moving from one list to the next still shows:
// held items 1 and 2 give "1,2,|".
std::string Explorer::progress() {
  if (!run_.room()) return "";
  const RoomState& s = state();
  std::string out;
  for (const auto* list : {&s.HIT_ID_ARR, &s.OBJECTTAKE_ARR, &s.COMPLETE_ARR, &s.GME_ARRAY}) {
    for (int v : *list) out += num(v) + ",";
    out += "|";
  }
  return out;
}

// Visibility is checked up the whole chain, since a visible clip inside a hidden parent cannot be
// seen.
bool Explorer::shown(const std::string& path) {
  ClipRef c = level().find(path);
  if (!c || !c.inTree()) return false;
  for (ClipRef p = c; p; p = p.parent())
    if (!p.visible()) return false;
  return true;
}

// shown() comes first because it also proves that the clip exists before isButton() is asked.
bool Explorer::armed(const std::string& path) {
  return shown(path) && level().find(path).isButton();
}

// The limit of four taps ends the loop even if DownBtn never brings GME_TOPCOUNT to 0. The room is
// checked before each tap, as the one before may have ended it.
void Explorer::closeAll() {
  for (int k = 0; k < 4 && run_.room() && state().GME_TOPCOUNT != 0; ++k)
    play("tap @level/DownBtn\nwait 400");
  if (run_.room() && run_.room()->GME_IN_WIN_PRESSED && shown("CloseBtn"))
    play("tap @level/CloseBtn\nwait 100");
}

// Finds the shortest way by breadth-first search, then taps it. Scene k is frame k + 1. False
// means no arrows lead there, the door opened on the way, or the taps ended on another frame.
bool Explorer::goTo(int scene) {
  closeAll();
  int want = scene + 1;
  // The arrows as a graph over scene frames: the record's arrow table says which show.
  std::map<int, std::pair<int, int>> from;  // frame -> (frame before, arrow position)
  std::queue<int> todo;
  int here = state().GME_FRAME;
  from[here] = {0, 0};
  todo.push(here);
  while (!todo.empty()) {
    int f = todo.front();
    todo.pop();
    if (f == want) break;
    const auto& btn = state().GME_BTNARR;
    if (f < 0 || static_cast<std::size_t>(f) >= btn.size() ||
        static_cast<std::size_t>(f) >= data_.lbl.size())
      continue;
    for (int a = 1; a <= 2; ++a) {
      const std::string& label =
          data_.lbl[static_cast<std::size_t>(f)][static_cast<std::size_t>(a)];
      if (btn[static_cast<std::size_t>(f)][static_cast<std::size_t>(a)] != 1 || label.size() < 2)
        continue;
      // The number after the label's first character is a scene, so one ending in 5 leads to frame
      // 6.
      int to = std::atoi(label.c_str() + 1) + 1;
      // emplace() refuses a frame already reached, which keeps the first and shortest way to it
      // and stops loops between scenes.
      if (from.emplace(to, std::make_pair(f, a)).second) todo.push(to);
    }
  }
  if (!from.count(want)) return false;
  std::vector<int> arrows;
  // Follows the links back from the goal, hence the reversal below. When the goal is the current
  // frame the list is empty and nothing is tapped.
  for (int f = want; f != here; f = from[f].first) arrows.push_back(from[f].second);
  std::reverse(arrows.begin(), arrows.end());
  for (int a : arrows) {
    play(std::string("tap @level/") + (a == 1 ? "RightBtn" : "LeftBtn") + "\nwait 200");
    if (doorOpen()) return false;
  }
  return state().GME_FRAME == want;
}

void Explorer::takeOffered(const std::string& holder) {
  ClipRef h = level().find(holder);
  // Names are gathered before any tap, because taking one thing can change the children; armed()
  // then checks each name again at its turn.
  std::vector<std::string> names;
  for (const ClipRef& c : h.children())
    if (c.name().rfind("obj", 0) == 0) names.push_back(c.name());
  for (const std::string& n : names)
    if (armed(holder + "/" + n)) play("tap @level/" + holder + "/" + n + "\nwait 700");
}

// Success is read from the room, not from the drag: the door opened, the flag was set, or the item
// left the inventory. The item may sit on another page of the panel, so each failed try scrolls
// on, up to nine tries with eight scrolls between them.
bool Explorer::drop(int item, const std::string& target, int flag) {
  const std::string md = "@level/PAN_MC/CONT_MC/md" + num(item);
  for (int page = 0; page <= kMaxPages; ++page) {
    play("drag " + md + " to @level/" + target + "\nwait 1000");
    if (doorOpen() || state().flag(flag) || !state().holds(item)) return true;
    if (page < kMaxPages && armed("PAN_MC/Up_Arr")) play("tap @level/PAN_MC/Up_Arr\nwait 600");
  }
  // Scrolls back after a failure, so that the next item's search starts from the panel's near end.
  for (int page = 0; page < kMaxPages && armed("PAN_MC/Down_Arr"); ++page)
    play("tap @level/PAN_MC/Down_Arr\nwait 600");
  return false;
}

void Explorer::zoomWork(int scene, int zoom) {
  // Scene 2 with close-up 9 gives "Clip2/m9/m9_1".
  const std::string inner = "Clip" + num(scene) + "/m" + num(zoom) + "/m" + num(zoom) + "_1";
  auto puzzle = puzzles_.find(zoom);
  for (int round = 0; round < kMaxRounds && !doorOpen(); ++round) {
    ClipRef in = level().find(inner);
    // The label is part of the comparison because a view can move to a new label while the room's
    // lists stay the same.
    std::string before = progress() + in.currentLabel();
    takeOffered(inner);
    // Loops over a copy, since a successful drop can change GME_ARRAY. The label is read afresh
    // for each target, as an earlier drop may have moved the view.
    for (int item : std::vector<int>(state().GME_ARRAY)) {
      const ItemRow& row = data_.rows[static_cast<std::size_t>(item)];
      if (row.kind != UseKind::Zoom && row.kind != UseKind::Set) continue;
      for (const UseTarget& t : row.targets)
        if (t.where == zoom && !state().flag(t.hit) && state().GME_TOPCOUNT == zoom &&
            level().find(inner).currentLabel() == t.label)
          drop(item, inner + "/hitMc", t.hit);
    }
    if (doorOpen() || state().GME_TOPCOUNT != zoom) return;
    if (puzzle != puzzles_.end()) {
      // Asked again each round, because the taps depend on what the face shows now and are empty
      // while its pieces are hidden.
      std::vector<std::string> taps =
          solvingTaps(*puzzle->second, level().find(inner), "@level/" + inner);
      std::string lines;
      for (const std::string& t : taps) lines += t + "\n";
      if (!lines.empty()) play(lines);
    }
    if (armed(inner + "/clickmc")) play("tap @level/" + inner + "/clickmc\nwait 1000");
    if (doorOpen() || state().GME_TOPCOUNT != zoom) return;
    if (progress() + level().find(inner).currentLabel() == before) return;
  }
}

void Explorer::innerWindowWork() {
  for (int s = 1; s <= data_.stateCount() && !doorOpen(); ++s) {
    int owner = data_.innerOwners[static_cast<std::size_t>(s)];
    if (!state().holds(owner)) continue;
    closeAll();
    // Pressing a held item opens its window; if GME_IN_WIN_PRESSED stays unset, this state is
    // skipped.
    play("press @level/PAN_MC/CONT_MC/md" + num(owner) + "\nrelease\nwait 300");
    if (!run_.room()->GME_IN_WIN_PRESSED) continue;
    const std::string win = "IN_WIN_PAN/in_" + num(s);
    for (int round = 0; round < kMaxRounds && !doorOpen(); ++round) {
      std::string before = progress() + level().find(win).currentLabel();
      takeOffered(win);
      for (int item : std::vector<int>(state().GME_ARRAY)) {
        const ItemRow& row = data_.rows[static_cast<std::size_t>(item)];
        if (row.kind != UseKind::InnerWindow) continue;
        for (const UseTarget& t : row.targets)
          if (t.where == s && !state().flag(t.hit)) drop(item, win + "/hitMc", t.hit);
      }
      if (armed(win + "/clickmc")) play("tap @level/" + win + "/clickmc\nwait 1000");
      if (!state().holds(owner) || progress() + level().find(win).currentLabel() == before) break;
    }
    if (shown("CloseBtn")) play("tap @level/CloseBtn\nwait 100");
  }
}

void Explorer::sceneWork(int scene) {
  const SceneDef& def = data_.scenes[static_cast<std::size_t>(scene)];
  const std::string clip = "Clip" + num(scene);
  for (int item : def.items)
    if (!state().taken(item) && armed(clip + "/obj" + num(item) + "_0"))
      play("tap @level/" + clip + "/obj" + num(item) + "_0\nwait 700");
  // Scene props: what is dropped on them, and what they arm.
  for (int item : std::vector<int>(state().GME_ARRAY)) {
    const ItemRow& row = data_.rows[static_cast<std::size_t>(item)];
    if (row.kind != UseKind::SceneProp) continue;
    // A need of 0 means the target has no condition; otherwise that flag must be set first.
    for (const UseTarget& t : row.targets)
      if (t.frame == scene + 1 && !state().flag(t.hit) && (!t.need || state().flag(t.need)))
        drop(item, clip + "/m" + num(t.where) + "/hitMc", t.hit);
  }
  // Numbers from first to last are opened as close-ups in the loop below, so only bound props
  // outside that range are tapped here.
  for (int n : def.bound)
    if ((n < def.first || n > def.last) && armed(clip + "/m" + num(n) + "/clickmc"))
      play("tap @level/" + clip + "/m" + num(n) + "/clickmc\nwait 1000");
  for (int n = def.first; n <= def.last && !doorOpen(); ++n) {
    if (!armed(clip + "/m" + num(n))) continue;
    play("tap @level/" + clip + "/m" + num(n) + "\nwait 200");
    if (doorOpen()) return;
    if (state().GME_TOPCOUNT == n) zoomWork(scene, n);
    if (doorOpen()) return;
    closeAll();
    // Work in a close-up may leave the game on another scene. If there is no way back, the
    // remaining close-ups wait for a later pass.
    if (state().GME_FRAME != scene + 1 && !goTo(scene)) return;
  }
}

Exploration Explorer::explore() {
  Exploration out;
  // The break skips the increment, so a last pass that changes nothing is not counted: one useful
  // pass and one idle one give 1.
  for (; out.passes < kMaxPasses && !doorOpen(); ++out.passes) {
    std::string before = progress();
    for (int k = 1; k <= data_.sceneCount() && !doorOpen(); ++k)
      if (goTo(k)) sceneWork(k);
    if (!doorOpen()) innerWindowWork();
    // The door swings when its scene is entered once it is unlocked.
    if (!doorOpen()) play("wait 3000");
    if (progress() == before) break;
  }
  out.reached = doorOpen();
  out.path = path_;
  if (!out.reached && run_.room()) {
    const RoomState& s = state();
    // The lists are read from index 1, as numbering starts there.
    for (std::size_t h = 1; h < s.HIT_ID_ARR.size(); ++h)
      if (!s.HIT_ID_ARR[h]) out.flagsUnset.push_back(static_cast<int>(h));
    for (std::size_t i = 1; i < s.OBJECTTAKE_ARR.size(); ++i)
      if (!s.OBJECTTAKE_ARR[i]) out.itemsNotTaken.push_back(static_cast<int>(i));
    for (std::size_t k = 1; k < data_.scenes.size(); ++k)
      for (int n = data_.scenes[k].first; n <= data_.scenes[k].last; ++n)
        if (static_cast<std::size_t>(n) < s.COMPLETE_ARR.size() &&
            !s.COMPLETE_ARR[static_cast<std::size_t>(n)])
          out.zoomsUnfinished.push_back(n);
  }
  return out;
}

}  // namespace latchkey::tools
