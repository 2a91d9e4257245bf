/*
 * Checks a running game against rules that should hold at every moment and describes the first one
 * broken, or returns nothing. check() looks at the input lock, then at the room. Both compare with
 * what earlier checks remembered, so one Invariants object must follow one run and be restarted
 * before another. The two free functions stand apart from that memory: one lists the flags a
 * level's tables may clear, the other compares two records.
 */
#include "tools/monkey/invariants.h"

#include <algorithm>

namespace latchkey::tools {

namespace {

// Longer than any animation of the game holds the lock: a lock held this long while the app is
// in front and nothing plays is one that nothing will release.
constexpr double kLockLimitMs = 10000;

// A clip parked off the stage (the drag proxy between drags) may play on unseen: only what plays
// where it can be seen is an animation the lock waits for.
bool anythingPlays(ClipRef c) {
  if (!c.visible()) return false;
  // A clip with a single frame has nothing to animate, so it does not count even while marked as
  // playing.
  if (c.playing() && c.totalFrames() > 1) {
    Rect b = c.bounds();
    if (b.right() > 0 && b.bottom() > 0 && b.x < Stage::kWidth && b.y < Stage::kHeight) return true;
  }
  for (const ClipRef& k : c.children())
    if (anythingPlays(k)) return true;
  return false;
}

bool shown(ClipRef c) {
  for (ClipRef p = c; p; p = p.parent())
    if (!p.visible()) return false;
  return c.alive() && c.inTree();
}

}  // namespace

// Rooms are recognised by address, and a new room can land where an old one was, so the memory
// must be wiped between runs. A lockedSince_ of -1 means no lock is being timed.
void Invariants::restart() {
  lockedSince_ = -1;
  level_ = 0;
  room_ = nullptr;
  flags_.clear();
}

std::optional<std::string> Invariants::check(GameRun& run, bool online) {
  if (auto f = checkLock(run)) return f;
  return checkRoom(run, online);
}

std::optional<std::string> Invariants::checkLock(GameRun& run) {
  GameSession& s = run.session();
  ClipRef root = s.stage().root();
  const ShellState& sh = s.shell()->state();
  // A lock is expected while the app is inactive, has quit or shows an ad, so none of those is
  // timed.
  bool waiting = !root.pointerEnabled() && !sh.GAME_DEACTIVE && !s.quit() &&
                 !s.ads().interstitialShown() && !s.ads().rewardedShown();
  if (!waiting || anythingPlays(root)) {
    lockedSince_ = -1;
    return std::nullopt;
  }
  double now = static_cast<double>(s.clock().now());
  // The first sighting only starts the clock. A lock seen at 2000 is reported once the time passes
  // 12000, unless a check in between finds it released or something playing.
  if (lockedSince_ < 0) lockedSince_ = now;
  if (now - lockedSince_ > kLockLimitMs)
    return "lock: the input lock has been on for " +
           std::to_string(static_cast<long>(now - lockedSince_)) +
           " ms with nothing playing, on screen " + root.currentLabel();
  return std::nullopt;
}

std::optional<std::string> Invariants::checkRoom(GameRun& run, bool online) {
  Room* room = run.room();
  ClipRef level = run.session().levelClip();
  if (!room || !level) return std::nullopt;
  if (online && shown(level.child("popUp")))
    return "popup: the offline pop-up shows while the network is on";
  const RoomState& st = room->state();
  std::set<int> seen;
  for (int item : st.GME_ARRAY) {
    if (!st.taken(item))
      return "inventory: item " + std::to_string(item) + " is held but was never taken";
    if (!seen.insert(item).second)
      return "inventory: item " + std::to_string(item) + " is held twice";
  }
  const LevelData& data = room->level();
  // No flag set and nothing taken means the room was started over, where flags rightly fall back
  // to 0.
  bool reset =
      std::none_of(st.HIT_ID_ARR.begin(), st.HIT_ID_ARR.end(), [](int v) { return v; }) &&
      std::none_of(st.OBJECTTAKE_ARR.begin(), st.OBJECTTAKE_ARR.end(), [](int v) { return v; });
  if (room == room_ && data.number == level_ && !reset) {
    // Kept between calls so each level's tables are scanned once per thread; the four slots cover
    // level numbers 0 to 3.
    static thread_local std::vector<std::set<int>> clearable(4);
    if (clearable[data.number].empty()) clearable[data.number] = flagsTheTablesClear(data);
    for (std::size_t h = 1; h < flags_.size() && h < st.HIT_ID_ARR.size(); ++h)
      if (flags_[h] && !st.HIT_ID_ARR[h] && !clearable[data.number].count(static_cast<int>(h)))
        return "flag: flag " + std::to_string(h) + " of " + data.className +
               " went from 1 to 0, and no table of the room clears it";
  }
  // Remembered only when every rule held, so a broken flag rule is measured against the same
  // earlier flags at the next check.
  room_ = room;
  level_ = data.number;
  flags_ = st.HIT_ID_ARR;
  return std::nullopt;
}

std::set<int> flagsTheTablesClear(const LevelData& level) {
  std::set<int> out{0};  // never empty, so a room that clears nothing is looked up once
  auto scan = [&out](const Story& story) {
    for (const LabelSteps& l : story)
      for (const Step& s : l.steps)
        if (s.what == Step::Do::ClearFlags) out.insert(s.flags.begin(), s.flags.end());
  };
  for (const ZoomStory& z : level.zoomStories) {
    scan(z.inner);
    scan(z.prop);
  }
  for (const InnerWindowStory& w : level.innerStories) scan(w.steps);
  return out;
}

// Goes through the saved keys only, so a key found just in the loaded record is not mentioned. An
// empty result means every saved value came back equal.
std::string recordDifference(const nlohmann::json& saved, const nlohmann::json& loaded) {
  std::string out;
  for (auto it = saved.begin(); it != saved.end(); ++it) {
    if (loaded.contains(it.key()) && loaded[it.key()] == it.value()) continue;
    out += (out.empty() ? "" : "; ") + it.key() + " saved " + it.value().dump() + ", loaded " +
           (loaded.contains(it.key()) ? loaded[it.key()].dump() : "nothing");
  }
  return out;
}

}  // namespace latchkey::tools
