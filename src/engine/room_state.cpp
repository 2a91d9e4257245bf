/*
 * Holds a room's progress, turns it into the values of a saved record, and reads such a record
 * back against its level. Saving asks recordValue for one key at a time. Loading hands the
 * gathered object to readRecord, which fills a fresh state key by key and stops at the first
 * misfit. Once shapes and ranges fit, recordMisfit checks that play could have led to the state,
 * so the caller gets either a whole state or a reason. Tables indexed by item, flag, zoom view or
 * frame keep index 0 as a filler, written as "" in the record.
 */
#include "engine/room_state.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace latchkey {

// SAVE_FUN and LOAD_FUN walk this list, so a new key also needs a branch in recordValue, or it is
// saved as null, and a read in readRecord. The array size must grow with it.
const std::array<const char*, 17> kRecordKeys = {
    "SameCount",  "SAME_HIT_ARR",      "GME_TOPCOUNT", "GME_TOTAL",    "GME_FRAME",
    "GME_ID",     "GME_BTNARR",        "GME_ARRAY",    "COMPLETE_ARR", "OBJECTTAKE_ARR",
    "HIT_ID_ARR", "ZOOM_COMPLETE_ARR", "GME_STARTED",  "GME_FINKEY",   "Score",
    "TIMECNT",    "GameComplete"};

// The arrows are copied here because reset does not touch them.
RoomState RoomState::start(const LevelData& level) {
  RoomState s;
  s.GME_BTNARR = level.btn;
  s.reset(level);
  return s;
}

// Puts a round back to its start from the level's data. GME_BTNARR, Score and TIMECNT keep their
// values, so a caller that wants those fresh has to set them itself.
void RoomState::reset(const LevelData& level) {
  SAME_HIT_ARR = false;
  SameCount = 0;
  GME_TOPCOUNT = 0;
  GME_TOTAL = level.items;
  // Frame 2 is scene 1: frames run one ahead of scenes.
  GME_FRAME = 2;
  GME_ID = 0;
  GME_ARRAY.clear();
  GME_STARTED = false;
  GME_FINKEY = false;
  GameComplete = false;
  COMPLETE_ARR = level.completeStart;
  // One more than the count, so that flag h sits at index h. The item marks below are sized the
  // same way.
  HIT_ID_ARR.assign(static_cast<std::size_t>(level.flags) + 1, 0);
  OBJECTTAKE_ARR.assign(static_cast<std::size_t>(level.items) + 1, 0);
  ZOOM_COMPLETE_ARR.clear();
  for (const auto& rule : level.completion) ZOOM_COMPLETE_ARR.emplace_back(rule.size(), 0);
}

// A number outside the table reads as unset, and 0 is never a flag. setFlag and clearFlag ignore
// such numbers.
bool RoomState::flag(int h) const {
  return h > 0 && h < static_cast<int>(HIT_ID_ARR.size()) &&
         HIT_ID_ARR[static_cast<std::size_t>(h)] == 1;
}

void RoomState::setFlag(int h) {
  if (h > 0 && h < static_cast<int>(HIT_ID_ARR.size())) HIT_ID_ARR[static_cast<std::size_t>(h)] = 1;
}

void RoomState::clearFlag(int h) {
  if (h > 0 && h < static_cast<int>(HIT_ID_ARR.size())) HIT_ID_ARR[static_cast<std::size_t>(h)] = 0;
}

// Stays true after the item has been used and has left the inventory. holds tells whether it is in
// the panel now.
bool RoomState::taken(int item) const {
  return item > 0 && item < static_cast<int>(OBJECTTAKE_ARR.size()) &&
         OBJECTTAKE_ARR[static_cast<std::size_t>(item)] == 1;
}

bool RoomState::holds(int item) const {
  return std::find(GME_ARRAY.begin(), GME_ARRAY.end(), item) != GME_ARRAY.end();
}

namespace {

using nlohmann::json;

// A table with its "" at index 0.
json table(const std::vector<int>& v) {
  // The value at index 0 is replaced, not copied: 0, 1, 0 becomes "", 1, 0.
  json out = json::array({""});
  for (std::size_t i = 1; i < v.size(); ++i) out.push_back(v[i]);
  return out;
}

}  // namespace

// The shapes built here are the ones readRecord demands, so the two must change together. An
// unknown key gives null.
json recordValue(const RoomState& s, std::string_view key) {
  if (key == "SameCount") return s.SameCount;
  if (key == "SAME_HIT_ARR") return s.SAME_HIT_ARR;
  if (key == "GME_TOPCOUNT") return s.GME_TOPCOUNT;
  if (key == "GME_TOTAL") return s.GME_TOTAL;
  if (key == "GME_FRAME") return s.GME_FRAME;
  if (key == "GME_ID") return s.GME_ID;
  if (key == "GME_BTNARR") {
    // Frames 0 and 1 have no arrows to save, so two fillers keep row f at index f.
    json out = json::array({"", ""});
    for (std::size_t f = 2; f < s.GME_BTNARR.size(); ++f) {
      json row = json::array({""});
      for (std::size_t i = 1; i < 5; ++i) row.push_back(s.GME_BTNARR[f][i]);
      out.push_back(row);
    }
    return out;
  }
  // A plain list in panel order, newest first, without a filler.
  if (key == "GME_ARRAY") return s.GME_ARRAY;
  if (key == "COMPLETE_ARR") return table(s.COMPLETE_ARR);
  if (key == "OBJECTTAKE_ARR") {
    // Each mark is wrapped in a pair of its own: with item 1 taken and item 2 not, the table is
    // "", ["", 1], ["", 0].
    json out = json::array({""});
    for (std::size_t i = 1; i < s.OBJECTTAKE_ARR.size(); ++i)
      out.push_back(json::array({"", s.OBJECTTAKE_ARR[i]}));
    return out;
  }
  if (key == "HIT_ID_ARR") return table(s.HIT_ID_ARR);
  if (key == "ZOOM_COMPLETE_ARR") {
    json out = json::array({""});
    for (std::size_t i = 1; i < s.ZOOM_COMPLETE_ARR.size(); ++i) {
      json row = json::array({""});
      // In memory a rule's row counts from 0, in the record from 1: two conditions are written as
      // "", 0, 0.
      for (int v : s.ZOOM_COMPLETE_ARR[i]) row.push_back(v);
      out.push_back(row);
    }
    return out;
  }
  if (key == "GME_STARTED") return s.GME_STARTED;
  if (key == "GME_FINKEY") return s.GME_FINKEY;
  if (key == "Score") return s.Score;
  if (key == "TIMECNT") return s.TIMECNT;
  if (key == "GameComplete") return s.GameComplete;
  return nullptr;
}

namespace {

// Reads one record with the reason of the first misfit.
class Reader {
 public:
  // Keeps references only: the record and the reason string must outlive the reader.
  Reader(const json& r, std::string& why) : r_(r), why_(why) {}

  // Keeps the first reason and drops later ones. It returns false so that a check can note the
  // misfit and fail in one expression.
  bool fail(const std::string& key, const std::string& what) {
    if (why_.empty()) why_ = "\"" + key + "\" " + what;
    return false;
  }
  // Points into the record, or is null once the missing key has been noted.
  const json* get(const std::string& key) {
    auto it = r_.find(key);
    if (it == r_.end()) {
      fail(key, "is missing");
      return nullptr;
    }
    return &*it;
  }
  bool boolean(const std::string& key, bool& out) {
    const json* v = get(key);
    if (!v) return false;
    if (!v->is_boolean()) return fail(key, "is not true or false");
    out = v->get<bool>();
    return true;
  }
  bool integer(const std::string& key, int& out, int lo, int hi) {
    const json* v = get(key);
    if (!v) return false;
    return integerValue(key, *v, out, lo, hi);
  }
  // Takes 3 and 3.0 but not 3.5 or "3". On a misfit, out keeps its old value.
  bool integerValue(const std::string& key, const json& v, int& out, int lo, int hi) {
    if (!v.is_number_integer() &&
        !(v.is_number_float() && v.get<double>() == std::floor(v.get<double>())))
      return fail(key, "holds " + v.dump() + ", not a whole number");
    // The range is tested on the double, before the cast: casting a double that does not fit an
    // int is undefined.
    double d = v.get<double>();
    if (d < lo || d > hi)
      return fail(key, "holds " + v.dump() + ", outside " + std::to_string(lo) + " to " +
                           std::to_string(hi));
    out = static_cast<int>(d);
    return true;
  }
  // A table of `size` entries after the "" at index 0, each read by `entry`.
  template <class F>
  bool tableOf(const std::string& key, std::size_t size, F entry) {
    const json* v = get(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != size + 1)
      return fail(key, "is not a table of " + std::to_string(size) + " entries");
    if ((*v)[0] != "") return fail(key, "does not hold \"\" at index 0");
    // Stops at the first entry refused, so entries before it may already be stored. That does no
    // harm, as readRecord then drops the whole state.
    for (std::size_t i = 1; i <= size; ++i)
      if (!entry(i, (*v)[i])) return false;
    return true;
  }
  bool bits(const std::string& key, std::size_t size, std::vector<int>& out) {
    // Sized before the entries are read, since each one is written straight to its index.
    out.assign(size + 1, 0);
    return tableOf(key, size, [&](std::size_t i, const json& e) {
      return integerValue(key + " entry " + std::to_string(i), e, out[i], 0, 1);
    });
  }

 private:
  const json& r_;
  std::string& why_;
};

}  // namespace

// Returns the state only if every key fits, otherwise nothing, with the reason in why. Each step
// is guarded by ok, so after a misfit no later key is read and no later check works on half-read
// values.
std::optional<RoomState> readRecord(const json& record, const LevelData& level, std::string& why) {
  why.clear();
  if (!record.is_object()) {
    why = "the record is not an object";
    return std::nullopt;
  }
  Reader r(record, why);
  RoomState s = RoomState::start(level);
  // The last frame that holds a scene. With five scenes, play uses frames 2 to 6 and GME_BTNARR
  // has seven entries, 0 to 6.
  const int frames = level.sceneCount() + 1;
  bool ok = true;
  const json* same = r.get("SameCount");
  ok = ok && same && (same->is_number() || r.fail("SameCount", "is not a number"));
  if (ok) s.SameCount = same->get<double>();
  ok = ok && r.boolean("SAME_HIT_ARR", s.SAME_HIT_ARR);
  ok = ok && r.integer("GME_TOPCOUNT", s.GME_TOPCOUNT, 0, level.zooms);
  // Both bounds are the level's item count, so a record made for another number of items is turned
  // down.
  ok = ok && r.integer("GME_TOTAL", s.GME_TOTAL, level.items, level.items);
  ok = ok && r.integer("GME_FRAME", s.GME_FRAME, 2, frames);
  ok = ok && r.integer("GME_ID", s.GME_ID, 0, 10000);
  if (ok) {
    // The open zoom view must be one the saved scene arms, or its entry would find no clip.
    const SceneDef& scene = level.scenes[static_cast<std::size_t>(s.GME_FRAME - 1)];
    // With a scene that holds views 3 to 5, a saved 0, 3, 4 or 5 passes and 6 does not.
    if (s.GME_TOPCOUNT != 0 && (s.GME_TOPCOUNT < scene.first || s.GME_TOPCOUNT > scene.last))
      ok = r.fail("GME_TOPCOUNT", "names zoom view " + std::to_string(s.GME_TOPCOUNT) +
                                      ", which scene " + scene.label + " does not hold");
  }
  if (ok) {
    const json* b = r.get("GME_BTNARR");
    ok = b && b->is_array() && b->size() == static_cast<std::size_t>(frames) + 1;
    // When the key is missing, get has already noted it. Only a table of the wrong shape still
    // needs a reason.
    if (b && !ok)
      r.fail("GME_BTNARR", "is not a table of the level's " + std::to_string(frames) + " frames");
    for (int f = 2; ok && f <= frames; ++f) {
      const json& row = (*b)[static_cast<std::size_t>(f)];
      // Five entries: the filler and the four arrows.
      if (!row.is_array() || row.size() != 5) {
        ok = r.fail("GME_BTNARR", "row " + std::to_string(f) + " is not a row of 4 arrows");
        break;
      }
      for (std::size_t i = 1; ok && i < 5; ++i)
        ok = r.integerValue("GME_BTNARR row " + std::to_string(f), row[i],
                            s.GME_BTNARR[static_cast<std::size_t>(f)][i], 0, 1);
    }
  }
  if (ok) {
    const json* inv = r.get("GME_ARRAY");
    ok = inv && (inv->is_array() || r.fail("GME_ARRAY", "is not a list"));
    // A doubled item would claim two slots for its one panel clip, and OBJECT_SPLICE_FUN would
    // remove only one of the two.
    std::set<int> seen;
    for (std::size_t i = 0; ok && i < inv->size(); ++i) {
      int item = 0;
      ok = r.integerValue("GME_ARRAY", (*inv)[i], item, 1, level.items);
      if (ok && !seen.insert(item).second)
        ok = r.fail("GME_ARRAY", "holds item " + std::to_string(item) + " twice");
      if (ok) s.GME_ARRAY.push_back(item);
    }
  }
  ok = ok && r.bits("COMPLETE_ARR", static_cast<std::size_t>(level.zooms), s.COMPLETE_ARR);
  if (ok) {
    s.OBJECTTAKE_ARR.assign(static_cast<std::size_t>(level.items) + 1, 0);
    ok = r.tableOf("OBJECTTAKE_ARR", static_cast<std::size_t>(level.items),
                   [&](std::size_t i, const json& e) {
                     std::string what = "OBJECTTAKE_ARR entry " + std::to_string(i);
                     if (!e.is_array() || e.size() != 2 || e[0] != "")
                       return r.fail(what, "is not a taken mark [\"\", 0 or 1]");
                     return r.integerValue(what, e[1], s.OBJECTTAKE_ARR[i], 0, 1);
                   });
  }
  ok = ok && r.bits("HIT_ID_ARR", static_cast<std::size_t>(level.flags), s.HIT_ID_ARR);
  if (ok) {
    s.ZOOM_COMPLETE_ARR.assign(level.completion.size(), {});
    // The level's rules count from 1, so there is one entry fewer than completion holds.
    ok = r.tableOf("ZOOM_COMPLETE_ARR", level.completion.size() - 1,
                   [&](std::size_t i, const json& e) {
                     std::string what = "ZOOM_COMPLETE_ARR entry " + std::to_string(i);
                     std::size_t n = level.completion[i].size();
                     if (!e.is_array() || e.size() != n + 1 || e[0] != "")
                       return r.fail(what, "does not have the shape of its rule");
                     s.ZOOM_COMPLETE_ARR[i].assign(n, 0);
                     // The record's row has a filler in front, so condition k is read from k + 1.
                     for (std::size_t k = 0; k < n; ++k)
                       if (!r.integerValue(what, e[k + 1], s.ZOOM_COMPLETE_ARR[i][k], 0, 1))
                         return false;
                     return true;
                   });
  }
  ok = ok && r.boolean("GME_STARTED", s.GME_STARTED);
  ok = ok && r.boolean("GME_FINKEY", s.GME_FINKEY);
  ok = ok && r.integer("Score", s.Score, 0, 1'000'000'000);
  // The range timerFun keeps.
  ok = ok && r.integer("TIMECNT", s.TIMECNT, 1, 480);
  ok = ok && r.boolean("GameComplete", s.GameComplete);
  // Whatever is held must also be marked taken. This waits until both tables have been read.
  if (ok)
    for (int item : s.GME_ARRAY)
      if (!s.taken(item)) {
        ok = r.fail("GME_ARRAY", "holds item " + std::to_string(item) + ", which was never taken");
        break;
      }
  // Runs only on a state whose tables have the level's sizes, because recordMisfit indexes them
  // without checking.
  if (ok) why = recordMisfit(s, level);
  // Testing why is enough, since every path that clears ok has noted a reason.
  if (!why.empty()) return std::nullopt;
  return s;
}

namespace {

// The once flag of the story step that lets zoom view n, shut from the start, open; 0 when no
// step with a once flag opens it.
int openingFlag(const LevelData& level, int n) {
  // Returns the first once flag of the first matching step. A matching step without once flags is
  // passed over, as it leaves no trace in the record.
  auto scan = [n](const Story& story) {
    for (const LabelSteps& label : story)
      for (const Step& step : label.steps)
        if (step.what == Step::Do::OpenShut && step.flag == n && !step.flags.empty())
          return step.flags.front();
    return 0;
  };
  for (const ZoomStory& z : level.zoomStories)
    for (const Story* story : {&z.inner, &z.prop})
      if (int f = scan(*story)) return f;
  for (const InnerWindowStory& w : level.innerStories)
    if (int f = scan(w.steps)) return f;
  return 0;
}

// Whether something besides the item's own use can have taken it out of the panel: a story's
// splice step, a puzzle's solution, or the emptying of the inner-window state it owns.
bool usedUp(const RoomState& s, const LevelData& level, int item) {
  // A puzzle's item counts as used up whether or not the puzzle was solved, so a record lacking it
  // is accepted.
  const auto& p = level.puzzleSplices;
  if (std::find(p.begin(), p.end(), item) != p.end()) return true;
  for (int state = 1; state <= level.stateCount(); ++state) {
    if (level.innerOwners[static_cast<std::size_t>(state)] != item) continue;
    const auto& contents = level.innerContents[static_cast<std::size_t>(state)];
    // The same test as in IN_WIN_OBJ_FUN. Empty contents are ruled out first, because all_of is
    // true for an empty list.
    bool emptied = !contents.empty() &&
                   std::all_of(contents.begin(), contents.end(), [&](const InnerContent& c) {
                     return c.kind == 0 && s.taken(c.item);
                   });
    if (emptied) return true;
  }
  // A label that splices the item also sets its flags as it runs: with one of them unset, the
  // label never ran and the item cannot have gone that way (a puzzle's clue lost before it was
  // solved would leave the puzzle's gate unreachable).
  auto splicedBy = [&](const LabelSteps& label) {
    bool splices = std::any_of(label.steps.begin(), label.steps.end(), [&](const Step& step) {
      return step.what == Step::Do::Splice &&
             std::find(step.items.begin(), step.items.end(), item) != step.items.end();
    });
    // A label that splices the item but sets no flag passes, as nothing in the record can show
    // that it did not run.
    return splices && std::all_of(label.steps.begin(), label.steps.end(), [&](const Step& step) {
             return step.what != Step::Do::SetFlag || s.flag(step.flag);
           });
  };
  for (const ZoomStory& z : level.zoomStories)
    for (const Story* story : {&z.inner, &z.prop})
      if (std::any_of(story->begin(), story->end(), splicedBy)) return true;
  return false;
}

// Every condition must hold, each being a taken item or a set flag. A rule without conditions
// never holds, so it cannot account for a completion mark.
bool ruleHolds(const RoomState& s, const CompletionRule& rule) {
  if (rule.empty()) return false;
  for (const CompletionRef& ref : rule)
    if (ref.taken ? !s.taken(ref.n) : !s.flag(ref.n)) return false;
  return true;
}

std::string quotedKey(const char* key) { return std::string("\"") + key + "\" "; }

}  // namespace

// Returns the first contradiction between the state and the level, or an empty string when there
// is none. Cheap comparisons with fixed values come first, then the marks and items that have to
// be derived.
std::string recordMisfit(const RoomState& s, const LevelData& level) {
  // Values no rule of the room changes: another value could only come from an edited file.
  if (s.SameCount != 0) return quotedKey("SameCount") + "is not 0";
  for (auto [key, value] :
       {std::pair{"SAME_HIT_ARR", s.SAME_HIT_ARR}, std::pair{"GME_FINKEY", s.GME_FINKEY},
        std::pair{"GameComplete", s.GameComplete}})
    if (value) return quotedKey(key) + "holds true, which the room never sets";
  // Starts at 2, like the saved table: rows 0 and 1 are fillers.
  for (std::size_t f = 2; f < level.btn.size(); ++f)
    for (std::size_t i = 1; i < 5; ++i)
      if (s.GME_BTNARR[f][i] != level.btn[f][i])
        return quotedKey("GME_BTNARR") + "row " + std::to_string(f) +
               " differs from the level's arrows";
  for (std::size_t n = 1; n < s.ZOOM_COMPLETE_ARR.size(); ++n)
    for (int v : s.ZOOM_COMPLETE_ARR[n])
      if (v != 0)
        return quotedKey("ZOOM_COMPLETE_ARR") + "entry " + std::to_string(n) + " is not all 0";
  // A completion mark follows from the taken marks and flags of its rule: a mark set without
  // them would keep the close-up shut for good.
  for (int n = 1; n <= level.zooms; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // Once the rule holds, either value of the mark is accepted. Only a mark whose rule does not
    // hold is checked below.
    if (ruleHolds(s, level.completion[i])) continue;
    int expected = level.completeStart[i];
    if (expected == 1) {
      int opens = openingFlag(level, n);
      if (opens == 0) continue;  // nothing says whether the view was opened yet
      // A view that starts shut and is opened under flag 7 must have mark 1 while flag 7 is unset
      // and 0 once it is set. A view that starts at 0 must still be 0.
      expected = s.flag(opens) ? 0 : 1;
    }
    if (s.COMPLETE_ARR[i] != expected)
      return quotedKey("COMPLETE_ARR") + "entry " + std::to_string(n) + " holds " +
             std::to_string(s.COMPLETE_ARR[i]) + ", but its rule's items and flags say " +
             std::to_string(expected);
  }
  // An item leaves the panel only by being used or used up: one taken, not held and neither is
  // lost.
  for (int item = 1; item <= level.items; ++item) {
    const ItemRow& row = level.rows[static_cast<std::size_t>(item)];
    if (!s.taken(item) || s.holds(item) || usedUp(s, level, item)) continue;
    // One set flag among the item's targets is enough. If item 4 was taken, is not held and its
    // only target sets flag 9, the record passes with flag 9 set and is refused without it. An
    // item with no targets has to be held or used up.
    bool used = std::any_of(row.targets.begin(), row.targets.end(),
                            [&](const UseTarget& t) { return s.flag(t.hit); });
    if (!used)
      return quotedKey("GME_ARRAY") + "lacks item " + std::to_string(item) +
             ", which was taken and never used";
  }
  return "";
}

}  // namespace latchkey
