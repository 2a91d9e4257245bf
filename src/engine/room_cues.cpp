// What the room tells the player beyond its art: the name of the item in hand, outlines around
// what would answer a tap or a drop, and a shake when a dropped item does not fit. None of it
// changes what a tap does; it only reads the live state.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/room.h"

namespace latchkey {

namespace {

// Children of the level clip that frame the view rather than belong to it: the panel, the
// arrows, the status bar, the dialogs. The reveal leaves them alone; a drop on them just goes
// back.
constexpr std::array<std::string_view, 16> kChrome = {
    "PAN_MC",    "RightBtn", "LeftBtn", "UpBtn", "DownBtn", "HINT_BTN", "HOME_BTN",   "EYE_BTN",
    "watch_vid", "CloseBtn", "HomeMc",  "popUp", "called",  "rateBtn",  "Play_level", "LOADBTN"};

bool isChrome(const ClipRef& c) {
  return std::find(kChrome.begin(), kChrome.end(), c.name()) != kChrome.end();
}

// The part of c and its shown children that takes the pointer, in stage units.
void addTapArea(const ClipRef& c, std::vector<Rect>& out) {
  if (!c.visible() || !c.pointerEnabled()) return;
  if (const SymbolDef* sym = c.symbol()) {
    Affine m = c.worldTransform();
    for (const GraphicDef& g : sym->graphics)
      if (g.takesPointer() && g.shownOn(c.currentFrame())) out.push_back(m.map(g.box));
  }
  for (const ClipRef& k : c.children()) addTapArea(k, out);
}

Rect united(const std::vector<Rect>& boxes) {
  Rect r;
  for (const Rect& b : boxes) r = r.united(b);
  return r;
}

}  // namespace

// The cues belong to the room view: the title page and the final page show none, so a name
// still lingering when the door ends the level does not stand over the final page.
bool Room::inScene() const {
  int frame = clip_.currentFrame();
  return frame >= 2 && frame <= level_.sceneCount() + 1;
}

// The room's dialogs (home, offline) and the shell's (exit dialog, loading doors, end advert)
// cover the whole screen: the cues drawn above the stage would float over them.
bool Room::underDialog() const {
  return child("HomeMc").visible() || child("popUp").visible() || shell_.coversLevel();
}

std::string Room::caption() const { return inScene() && !underDialog() ? caption_ : std::string(); }

// Counted from the scene table, so every room gets its sign without code of its own (the title
// and final pages are no scenes of it). Anything that stands over the scene hides it: a close-up
// or the inner window, and the dialogs.
WallSign Room::wallSign() const {
  if (st_.GME_TOPCOUNT != 0 || !innerEmpty() || underDialog()) return {};
  const std::string label = clip_.currentLabel();
  for (int k = 1; k <= level_.sceneCount(); ++k)
    if (level_.scenes[static_cast<std::size_t>(k)].label == label) return {level_.sceneCount(), k};
  return {};
}

// Only the items on the panel's shown page count: the rest lie outside its mask. Returns where
// held item n stands, if it is shown there.
std::optional<Point> Room::shownInPanel(int n) const {
  if (!inScene() || underDialog()) return std::nullopt;
  ClipRef pan = child("PAN_MC");
  ClipRef cont = child("PAN_MC/CONT_MC");
  if (!pan.visible() || !cont) return std::nullopt;
  Rect window = pan.bounds();
  if (const SymbolDef* sym = pan.symbol())
    for (const LayerDef& l : sym->layers)
      if (l.name == "CONT_MC" && l.mask) window = pan.worldTransform().map(*l.mask);
  ClipRef md = panelItem(n);
  if (!md.visible()) return std::nullopt;
  Point c = md.bounds().centre();
  if (!window.contains(c)) return std::nullopt;
  return c;
}

std::vector<Point> Room::opensInPanel() const {
  std::vector<Point> out;
  for (int n : st_.GME_ARRAY)
    if (level_.innerStateOf(n))
      if (std::optional<Point> c = shownInPanel(n)) out.push_back(*c);
  return out;
}

// An item whose row names several places stays in the panel after each use but the last; read
// from its flags, so the mark holds across a save and goes with the last use.
bool Room::neededAgain(int n) const {
  if (n < 1 || n >= static_cast<int>(level_.rows.size())) return false;
  const std::vector<UseTarget>& targets = level_.rows[static_cast<std::size_t>(n)].targets;
  if (targets.size() < 2) return false;
  auto done = [this](const UseTarget& t) { return st_.flag(t.hit); };
  return std::any_of(targets.begin(), targets.end(), done) &&
         !std::all_of(targets.begin(), targets.end(), done);
}

// The mark glints when it first shows, as the used item comes back to its slot, so the player
// sees the use took.
std::vector<AgainBadge> Room::againInPanel() const {
  std::vector<AgainBadge> out;
  for (int n : st_.GME_ARRAY) {
    if (!neededAgain(n)) continue;
    std::optional<Point> c = shownInPanel(n);
    if (!c) continue;
    auto [it, first] = againSince_.try_emplace(n, clock_.now());
    double t = double(clock_.now() - it->second) / double(kAgainGlintMs);
    out.push_back({*c, first ? 1.0 : std::clamp(1.0 - t, 0.0, 1.0)});
  }
  return out;
}

std::vector<Outline> Room::liveSpots() const {
  std::vector<Outline> out;
  if (!inScene()) return out;
  // Taps: whatever listens and is reached by the hit test at its own tap area, so nothing
  // covered, hidden or under the input lock shows.
  auto visit = [&](auto&& self, const ClipRef& c) -> void {
    if (!c.visible() || !c.pointerEnabled()) return;
    if (c.listens(PointerType::Tap) || c.listens(PointerType::Press)) {
      std::vector<Rect> parts;
      addTapArea(c, parts);
      Rect whole = united(parts);
      // An irregular spot may be hollow at its middle: then the first part that answers.
      if (!whole.empty() && stage_.liveTarget(whole.centre()) == c) {
        out.push_back({Outline::Kind::Tap, whole, c.path()});
      } else {
        for (const Rect& p : parts)
          if (!p.empty() && stage_.liveTarget(p.centre()) == c) {
            out.push_back({Outline::Kind::Tap, p, c.path()});
            break;
          }
      }
    }
    for (const ClipRef& k : c.children()) self(self, k);
  };
  for (const ClipRef& c : clip_.children())
    if (!isChrome(c)) visit(visit, c);
  // Drops: the drop area of every target a held item would be used on now.
  if (!stage_.root().pointerEnabled() || shell_.state().HOME_PRESSED) return out;
  for (int n : st_.GME_ARRAY) {
    Acceptance a = accepting(n, false);
    if (!a.area) continue;
    std::string path = a.area.path();
    if (std::none_of(out.begin(), out.end(), [&](const Outline& o) { return o.path == path; }))
      out.push_back({Outline::Kind::Drop, a.area.bounds(), path});
  }
  return out;
}

std::vector<Outline> Room::outlines() const {
  std::vector<Outline> out;
  if (revealing()) out = liveSpots();
  if (PAN_PRESSED) {
    Acceptance a = accepting(dragItem_, true);
    if (a.area) out.push_back({Outline::Kind::Drop, a.area.bounds(), a.area.path()});
  }
  return out;
}

void Room::holdReveal(bool down) { revealHeld_ = down; }

void Room::EYE_BTN_FUN() {
  shell_.playSound("Button");
  revealTimed_ = true;
  std::uint64_t shown = ++revealShown_;
  clock_.after(kEyeRevealMs, token(), [this, shown] {
    if (shown != revealShown_) return;  // a later tap holds it longer
    revealTimed_ = false;
  });
}

// --- the caption -------------------------------------------------------------------------------

int Room::panelItemAt(Point stagePoint) const {
  ClipRef t = stage_.liveTarget(stagePoint);
  if (!t || !t.visible() || !(t.parent() == child("PAN_MC/CONT_MC"))) return 0;
  int n = static_cast<int>(t.prop("num"));
  bool held = std::find(st_.GME_ARRAY.begin(), st_.GME_ARRAY.end(), n) != st_.GME_ARRAY.end();
  return held ? n : 0;
}

void Room::showCaption(int n) {
  if (n < 1 || n >= static_cast<int>(level_.rows.size())) return;
  ++captionShown_;
  caption_ = level_.rows[static_cast<std::size_t>(n)].name;
}

void Room::lingerCaption() {
  if (pressedItem_ || hoveredItem_) return;
  std::uint64_t shown = captionShown_;
  clock_.after(kCaptionLingerMs, token(), [this, shown] {
    if (shown != captionShown_ || pressedItem_ || hoveredItem_ || caption_.empty()) return;
    caption_.clear();
  });
}

void Room::hover(Point stagePoint) {
  if (stage_.pointerIsDown()) return;  // a press holds its own caption
  setHovered(panelItemAt(stagePoint));
}

// A hover ends not only when the pointer moves off the item: a tap elsewhere without a move (a
// finger, a script), the panel scrolling, or the item leaving the panel all take it from under
// a resting pointer. So while a name is up for a hover, every frame checks that it still holds.
void Room::setHovered(int n) {
  if (n == hoveredItem_) return;
  hoveredItem_ = n;
  if (!n) {
    stage_.offFrame(token(), "CAPTION_HOVER");
    lingerCaption();
    return;
  }
  showCaption(n);
  stage_.onFrame(token(), "CAPTION_HOVER", [this] {
    setHovered(stage_.pointerIsDown() ? 0 : panelItemAt(stage_.pointer()));
  });
}

// --- a drop that does not fit ------------------------------------------------------------------

bool Room::overSpot() {
  // The dragged picture lies under the pointer; look past it.
  ClipRef proxy = child("called");
  bool shown = proxy.visible();
  proxy.setVisible(false);
  ClipRef t = stage_.liveTarget(stage_.pointer());
  proxy.setVisible(shown);
  for (ClipRef c = t; c && !(c == clip_); c = c.parent())
    if (c.parent() == clip_) return !isChrome(c);
  // A drop area of the view under the dragged picture counts too.
  bool over = false;
  auto visit = [&](auto&& self, const ClipRef& c) -> void {
    if (over || !c.visible()) return;
    if (c.name() == "hitMc" && proxy.overlaps(c)) over = true;
    for (const ClipRef& k : c.children()) self(self, k);
  };
  for (const ClipRef& c : clip_.children())
    if (!isChrome(c)) visit(visit, c);
  return over;
}

void Room::missed(ClipRef md, int n) {
  md.setVisible(true);
  if (!overSpot()) return;  // over empty room it just goes back
  stage_.log().line("doesn't fit: item " + std::to_string(n) + " \"" +
                    level_.rows[static_cast<std::size_t>(n)].name + "\"");
  shell_.playSound("NoFit");
  shake(md, 0, md.position());
}

// A short sideways shake about the item's place in the panel; it stops as soon as anything else
// moves the item.
void Room::shake(ClipRef md, std::size_t step, Point home) {
  constexpr std::array<double, 5> kOffsets = {7, -6, 4, -2, 0};
  if (step >= kOffsets.size() || md.y() != home.y) return;
  stage_.tween(md, {home.x + kOffsets[step], home.y}, 40, Easing::Linear, token(),
               [this, md, step, home] { shake(md, step + 1, home); });
}

}  // namespace latchkey
