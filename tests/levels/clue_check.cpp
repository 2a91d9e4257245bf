/*
 * Checks that a puzzle's clue stays hidden until the flag that gates it is set, and returns what
 * it finds wrong as lines of text. The level and puzzle tables say at which label a flag is set,
 * and the art turns that label into a frame; from that frame on, the clip counts as gated. Each
 * clue row is then tested for ungated jumps into gated frames, for named looks that can show too
 * early, and for art drawn outside those looks. Clips are passed around as small keys and resolved
 * to a symbol or a story when needed.
 */
#include "clue_check.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace latchkey {
namespace {

using Clip = ClueLook::Clip;

// Names a clip by kind and number, where the number is a zoom view or, for an inner window, its
// state. The defaulted comparison lets it serve as a map key and be tested with ==.
struct ClipKey {
  Clip clip = Clip::CloseUp;
  int where = 0;
  auto operator<=>(const ClipKey&) const = default;
};

std::string describe(ClipKey k) {
  const std::string n = std::to_string(k.where);
  switch (k.clip) {
    case Clip::CloseUp:
      return "close-up m" + n + "_1";
    case Clip::InnerWindow:
      return "inner-window state in_" + n;
    case Clip::SceneLook:
      return "scene look of m" + n;
    case Clip::Prop:
      return "prop m" + n;
  }
  return {};
}

// Where a flag gets set: on a clip, from the frame of `label` plus `after` (a drop plays on from
// the frame after the label it was taken at).
struct Setter {
  ClipKey key;
  std::string label;
  int after = 0;
};

// A null parent gives null, so lookups can be chained down the tree and tested once at the end.
// The first layer with the name wins.
SymbolPtr child(const SymbolPtr& parent, const std::string& name) {
  if (!parent) return nullptr;
  for (const LayerDef& l : parent->layers)
    if (l.name == name) return l.symbol;
  return nullptr;
}

// The frames a label covers: from its own frame to the one before the next label.
std::optional<std::pair<int, int>> labelFrames(const SymbolDef& s, const std::string& label) {
  std::optional<int> first = s.frameOf(label);
  if (!first) return std::nullopt;
  // With labels at 10 and 25 in a 40-frame symbol, the first covers 10 to 24 and the second 25 to
  // 40. A label on the very same frame does not cut the range short.
  int last = s.frames;
  for (const auto& [l, f] : s.labels)
    if (f > *first) last = std::min(last, f - 1);
  return std::pair{*first, last};
}

// Meant for a single run: faults_ is never cleared, so a second run would list the same faults
// again.
class ClueChecker {
 public:
  ClueChecker(const LevelData& d, const PuzzleRows& p, const ArtLibrary& art)
      : d_(d), p_(p), art_(art) {
    const std::string host = "MainGameMc" + std::to_string(d.number);
    // The level clip is found through whichever symbol places it under its host name. If several
    // do, the last one found is kept.
    for (const std::string& name : art.symbolNames())
      if (SymbolPtr s = child(art.symbol(name), host)) level_ = s;
  }

  std::vector<std::string> run() {
    // Clip lookups start at level_, so without it the checks would only add misleading faults
    // about missing art.
    if (!level_) {
      fault("no symbol places the level clip MainGameMc" + std::to_string(d_.number));
      return faults_;
    }
    checkCoverage();
    for (const ClueRow& row : p_.clues) checkRow(row);
    return faults_;
  }

 private:
  void fault(const std::string& what) {
    faults_.push_back("room " + std::to_string(d_.number) + ": " + what);
  }

  // Scenes are numbered from 1. A zoom view belongs to the first scene whose range holds it or
  // whose bound list names it; 0 means no scene does.
  int sceneOf(int zoom) const {
    for (int k = 1; k <= d_.sceneCount(); ++k) {
      const SceneDef& sc = d_.scenes[static_cast<std::size_t>(k)];
      if ((zoom >= sc.first && zoom <= sc.last) ||
          std::find(sc.bound.begin(), sc.bound.end(), zoom) != sc.bound.end())
        return k;
    }
    return 0;
  }

  // Walks down by layer name: zoom view 12 in scene 2 is Clip2, then m12, and its close-up is
  // m12_1 inside that. A scene look is drawn by m12_2 when the story has lookChild set, and
  // otherwise by m12 itself, the same symbol as the prop. Null when a name on the way is absent.
  SymbolPtr symbolOf(ClipKey k) const {
    const std::string n = std::to_string(k.where);
    if (k.clip == Clip::InnerWindow) return child(child(level_, "IN_WIN_PAN"), "in_" + n);
    SymbolPtr view = child(child(level_, "Clip" + std::to_string(sceneOf(k.where))), "m" + n);
    if (k.clip == Clip::CloseUp) return child(view, "m" + n + "_1");
    const ZoomStory* z = d_.zoomStory(k.where);
    if (k.clip == Clip::SceneLook && z && z->lookChild) return child(view, "m" + n + "_2");
    return view;
  }

  // A scene look has no steps of its own, so it gives null; lookNeedsGate judges it by its rules
  // instead.
  const Story* storyOf(ClipKey k) const {
    if (k.clip == Clip::InnerWindow) {
      const InnerWindowStory* w = d_.innerStory(k.where);
      return w ? &w->steps : nullptr;
    }
    const ZoomStory* z = d_.zoomStory(k.where);
    if (!z || k.clip == Clip::SceneLook) return nullptr;
    return k.clip == Clip::CloseUp ? &z->inner : &z->prop;
  }

  // The keys are taken from the stories themselves, which is why settersOf dereferences storyOf
  // without a null test. Scene looks are never listed.
  std::vector<ClipKey> storyClips() const {
    std::vector<ClipKey> out;
    for (const ZoomStory& z : d_.zoomStories) {
      if (!z.inner.empty()) out.push_back({Clip::CloseUp, z.zoom});
      if (!z.prop.empty()) out.push_back({Clip::Prop, z.zoom});
    }
    for (const InnerWindowStory& w : d_.innerStories) out.push_back({Clip::InnerWindow, w.state});
    return out;
  }

  // settersOf and checkWaysIn both map drops through here, so their keys agree. Kinds without a
  // case of their own count as close-ups.
  static ClipKey dropClip(const ItemRow& row, int where) {
    switch (row.kind) {
      case UseKind::InnerWindow:
        return {Clip::InnerWindow, where};
      case UseKind::SceneProp:
        return {Clip::Prop, where};
      default:
        return {Clip::CloseUp, where};
    }
  }
  // The flag a drop sets as it plays its target on; a set's first members play nothing.
  static int playingFlag(const ItemRow& row, const UseTarget& t) {
    return row.kind == UseKind::Set ? row.setDone : t.hit;
  }

  // Gathers the places where flag f can be set: drops, story steps, solved click orders and
  // confirmed cyclers. A new way of setting flags has to be added here too, or gatedBy will judge
  // gates from an incomplete list.
  std::vector<Setter> settersOf(int f) const {
    std::vector<Setter> out;
    // A set's setDone flag is listed at every target of its row, since any of them may be the last
    // one filled.
    for (const ItemRow& row : d_.rows)
      for (const UseTarget& t : row.targets)
        if (t.hit == f || (row.kind == UseKind::Set && row.setDone == f))
          out.push_back({dropClip(row, t.where), t.label, 1});
    for (ClipKey k : storyClips())
      for (const LabelSteps& l : *storyOf(k))
        for (const Step& s : l.steps) {
          // The two steps differ in place: SetFlag acts at the label that holds it, while ArmTap
          // counts from the label it leads to.
          if (s.what == Step::Do::SetFlag && s.flag == f) out.push_back({k, l.label, 0});
          if (s.what == Step::Do::ArmTap && s.flag == f) out.push_back({k, s.label, 0});
        }
    for (const ClickOrderRow& r : p_.orders)
      if (std::find(r.flagsOnSolve.begin(), r.flagsOnSolve.end(), f) != r.flagsOnSolve.end())
        out.push_back({{Clip::CloseUp, r.zoom}, r.opening, 0});
    for (const ConfirmedCyclersRow& r : p_.confirmed)
      if (r.done == f) out.push_back({{Clip::CloseUp, r.zoom}, "a3", 0});
    return out;
  }

  // Empty when the clip or the label is not in the art. A drop at a label on frame 20 gives 21.
  std::optional<int> setterFrame(const Setter& s) const {
    SymbolPtr sym = symbolOf(s.key);
    if (!sym) return std::nullopt;
    std::optional<int> f = sym->frameOf(s.label);
    if (!f) return std::nullopt;
    return *f + s.after;
  }

  // For one gate: from which frame on each clip shows only what follows the gate's step, and
  // the flags that are set only there (so that seeing them set means the gate is set too).
  struct Gated {
    std::map<ClipKey, int> from;
    std::set<int> flags;
  };

  Gated gatedBy(int gate) const {
    Gated g;
    g.flags.insert(gate);
    for (const Setter& s : settersOf(gate))
      if (std::optional<int> f = setterFrame(s)) {
        // With several setters on one clip the earliest frame counts, so the gated range starts
        // where the flag can first be set.
        auto [it, fresh] = g.from.emplace(s.key, *f);
        if (!fresh) it->second = std::min(it->second, *f);
      }
    for (int f = 1; f <= d_.flags; ++f) {
      std::vector<Setter> setters = settersOf(f);
      // A flag that nothing sets must not pass, and the loop below would leave it true, so an
      // empty list starts as false.
      bool inside = !setters.empty();
      for (const Setter& s : setters) {
        std::optional<int> at = setterFrame(s);
        auto it = g.from.find(s.key);
        // One setter outside the gated frames, or one that cannot be found, rules the flag out.
        // With the gate's clip gated from 21, a flag set there at 30 qualifies, but not if another
        // clip can set it as well.
        inside = inside && at && it != g.from.end() && *at >= it->second;
      }
      if (inside) g.flags.insert(f);
    }
    return g;
  }

  // A way into a gated clip's gated frames from before them that does not need the gate.
  void checkWaysIn(const ClueRow& row, const Gated& g, ClipKey key) {
    SymbolPtr sym = symbolOf(key);
    const Story* story = storyOf(key);
    if (!sym || !story) return;
    const int from = g.from.at(key);
    // An unknown label becomes frame 0, so a step leading to one never counts as entering the
    // gated frames.
    auto frame = [&](const std::string& l) { return sym->frameOf(l).value_or(0); };
    auto into = [&](const std::string& l) { return frame(l) >= from; };
    auto needsGate = [&](int f) { return g.flags.count(f) == 1; };
    const std::string where = "clue of puzzle " + std::to_string(row.puzzle) + ": " +
                              describe(key) + " reaches its gated frames ";
    for (const LabelSteps& l : *story) {
      // Steps at a label already inside the gated frames are no way in.
      if (frame(l.label) >= from) continue;
      for (const Step& s : l.steps) {
        bool skips = false;
        // The first group moves without a condition, so a target in the gated frames is enough for
        // a fault. The second depends on a flag and is accepted when that flag implies the gate.
        switch (s.what) {
          case Step::Do::StopAt:
          case Step::Do::PlayFrom:
          case Step::Do::ArmDeeper:
            skips = into(s.label);
            break;
          case Step::Do::StopAtIf:
          case Step::Do::ArmTap:
            skips = into(s.label) && !needsGate(s.flag);
            break;
          default:
            break;
        }
        if (skips)
          fault(where + "from \"" + l.label + "\" to \"" + s.label + "\" without flag " +
                std::to_string(row.gate));
      }
    }
    for (const ItemRow& item : d_.rows)
      for (const UseTarget& t : item.targets) {
        if (!(dropClip(item, t.where) == key) || item.kind == UseKind::None) continue;
        int at = frame(t.label);
        // A drop plays on from the next frame, so only one on the last frame before the gated
        // range crosses into it. If the gate's own drop is at 20, the range starts at 21; that
        // drop passes because its flag is the gate, while a different drop at 20 is reported.
        if (at < from && at + 1 >= from && !needsGate(playingFlag(item, t)))
          fault(where + "by a drop at \"" + t.label + "\" without flag " +
                std::to_string(row.gate));
      }
  }

  // True when the closed look `label` of zoom view `zoom` is only chosen once the gate is set.
  bool lookNeedsGate(const Gated& g, int zoom, const std::string& label) const {
    const ZoomStory* z = d_.zoomStory(zoom);
    if (!z) return false;
    bool any = false;
    for (const LookRule& r : z->looks) {
      if (r.label != label) continue;
      bool needs = false;
      // One flag that implies the gate is enough for a rule, but every rule that picks this label
      // needs one.
      for (int f : r.flags) needs = needs || g.flags.count(f) == 1;
      if (!needs) return false;
      any = true;
    }
    // Stays false when no rule picks the label, so such a look is reported rather than passed.
    return any;
  }

  // Compares puzzle gates and clue rows in both directions. If puzzle 12 waits for flag 7 but its
  // only clue row says 8, two faults follow: 8 does not open it, and 7 has no clue row.
  void checkCoverage() {
    std::map<int, std::set<int>> gates;
    for (const CyclingClickRow& r : p_.cycling)
      if (r.gate) gates[r.zoom].insert(r.gate);
    for (const ConfirmedCyclersRow& r : p_.confirmed)
      if (r.gate) gates[r.zoom].insert(r.gate);
    for (const ClickOrderRow& r : p_.orders) gates[r.zoom].insert(r.gates.begin(), r.gates.end());
    for (const NumberDialRow& r : p_.dials)
      if (r.gate) gates[r.zoom].insert(r.gate);
    std::set<std::pair<int, int>> rows;
    for (const ClueRow& row : p_.clues) {
      rows.insert({row.puzzle, row.gate});
      auto it = gates.find(row.puzzle);
      if (it == gates.end() || it->second.count(row.gate) == 0)
        fault("the clue row of puzzle " + std::to_string(row.puzzle) + " names flag " +
              std::to_string(row.gate) + ", which does not open it");
    }
    for (const auto& [zoom, flags] : gates)
      for (int f : flags)
        if (rows.count({zoom, f}) == 0)
          fault("puzzle " + std::to_string(zoom) + " waits for flag " + std::to_string(f) +
                " and no clue row says where its clue is drawn");
  }

  // Later checks still run after most faults, so one pass can report several problems of the same
  // row.
  void checkRow(const ClueRow& row) {
    const std::string who = "clue of puzzle " + std::to_string(row.puzzle) + " (\"" + row.art +
                            "\", flag " + std::to_string(row.gate) + "): ";
    Gated g = gatedBy(row.gate);
    if (g.from.empty()) fault(who + "no step of the room's tables sets the flag");
    for (const auto& [key, from] : g.from) checkWaysIn(row, g, key);

    // The frames of each named look, by the symbol that draws it.
    std::map<const SymbolDef*, std::vector<std::pair<int, int>>> allowed;
    for (const ClueLook& look : row.looks) {
      const ClipKey key{look.clip, look.where};
      const std::string at = describe(key) + " at \"" + look.label + "\"";
      SymbolPtr sym = symbolOf(key);
      std::optional<std::pair<int, int>> frames;
      if (sym) frames = labelFrames(*sym, look.label);
      if (!frames) {
        fault(who + at + " is not in the art");
        continue;
      }
      // Recorded before the gate test, so a look that shows too early is not reported a second
      // time as unnamed.
      allowed[sym.get()].push_back(*frames);
      bool gated = false;
      if (look.clip == Clip::SceneLook) {
        gated = lookNeedsGate(g, look.where, look.label);
      } else {
        auto it = g.from.find(key);
        // The first frame of the look is its lowest, so testing it covers the whole range.
        gated = it != g.from.end() && frames->first >= it->second;
      }
      if (!gated) fault(who + at + " can show before the flag is set");
    }

    if (!art_.symbol(row.art)) {
      fault(who + "the art has no such symbol");
      return;
    }
    int placed = 0;
    // Goes through the whole art library, not just the named clips, to catch the clue being drawn
    // elsewhere. The symbol that places it directly has to be one of the named looks.
    for (const std::string& name : art_.symbolNames()) {
      SymbolPtr s = art_.symbol(name);
      for (const LayerDef& l : s->layers) {
        if (!l.symbol || l.symbol->name != row.art) continue;
        ++placed;
        auto it = allowed.find(s.get());
        bool covered = it != allowed.end();
        // Tested frame by frame, so ranges can join up: looks on 10 to 24 and 25 to 40 together
        // cover a layer on 20 to 30. A layer that runs past the symbol's end is cut to its last
        // frame.
        for (int f = l.first; covered && f <= std::min(l.last, s->frames); ++f) {
          bool in = false;
          for (const auto& [a, b] : it->second) in = in || (f >= a && f <= b);
          covered = in;
        }
        if (!covered)
          fault(who + "drawn in \"" + name + "\" on frames " + std::to_string(l.first) + " to " +
                std::to_string(std::min(l.last, s->frames)) + ", which its row does not name");
      }
    }
    // With no placement the loop above has nothing to object to, so this case needs its own test.
    if (placed == 0) fault(who + "the art never draws it");
    checkSameSymbols(row, who);
  }

  // Every picture a symbol draws on `frame` (all frames when 0), through its children too.
  static void picturesOf(const SymbolDef& s, int frame, std::set<std::string>& out, int depth = 0) {
    // Bounds the recursion if symbols are nested very deeply or contain themselves.
    if (depth > 16) return;
    for (const GraphicDef& g : s.graphics)
      if (g.kind == GraphicKind::Picture && (frame == 0 || g.shownOn(frame))) {
        // Drops anything from '#' on, so "leaf#2" and "leaf" count as one picture; a name without
        // '#' is kept whole.
        out.insert(g.picture.substr(0, g.picture.find('#')));
      }
    // A child on screen adds the pictures of all its frames, as 0 is passed down in place of the
    // parent's frame.
    for (const LayerDef& l : s.layers)
      if (l.symbol && (frame == 0 || (frame >= l.first && frame <= l.last)))
        picturesOf(*l.symbol, 0, out, depth + 1);
  }

  // A cycler puzzle's clue draws, for every cycler, the picture that cycler shows on its target
  // frame, so the player can carry the code over by eye.
  void checkSameSymbols(const ClueRow& row, const std::string& who) {
    const CyclingClickRow* puzzle = nullptr;
    for (const CyclingClickRow& r : p_.cycling)
      if (r.zoom == row.puzzle) puzzle = &r;
    SymbolPtr clue = art_.symbol(row.art);
    SymbolPtr face = symbolOf({Clip::CloseUp, row.puzzle});
    // Puzzles that are not in the cycling table end here, as there are no target frames to
    // compare.
    if (!puzzle || !clue || !face) return;
    std::set<std::string> drawn;
    picturesOf(*clue, 0, drawn);
    // Cyclers are named from c1 but targets are stored from 0: with targets {3, 1}, c1 is read on
    // frame 3 and c2 on frame 1.
    for (std::size_t k = 1; k <= puzzle->target.size(); ++k) {
      SymbolPtr cycler = child(face, "c" + std::to_string(k));
      if (!cycler) continue;
      std::set<std::string> shows;
      picturesOf(*cycler, puzzle->target[k - 1], shows);
      bool found = false;
      for (const std::string& pic : shows) found = found || drawn.count(pic) == 1;
      // One shared picture is enough, wherever the clue draws it. A cycler that shows no picture
      // on its target frame is passed over.
      if (!shows.empty() && !found)
        fault(who + "does not draw what cycler c" + std::to_string(k) + " shows on its frame " +
              std::to_string(puzzle->target[k - 1]));
    }
  }

  // Only references are held, so the level, the puzzle rows and the art must outlive the checker.
  const LevelData& d_;
  const PuzzleRows& p_;
  const ArtLibrary& art_;
  SymbolPtr level_;
  std::vector<std::string> faults_;
};

}  // namespace

// An empty result means no fault was found.
std::vector<std::string> checkClues(const LevelData& level, const PuzzleRows& puzzles,
                                    const ArtLibrary& art) {
  return ClueChecker(level, puzzles, art).run();
}

}  // namespace latchkey
