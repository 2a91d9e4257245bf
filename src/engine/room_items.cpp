// Items: laying them out, picking them up, the inventory panel, and dragging out of it.
#include "engine/room.h"

namespace latchkey {

namespace {
constexpr Point kFlightTarget{735, 95};  // the panel's first slot
constexpr Point kFlightPark{1000, 800};
constexpr Point kDragPark{1000, 0};
// One arrow tap moves the panel by a page. The last page is seven pages up: 7 * 345 = 2415.
constexpr double kPage = 345;
constexpr double kLastPage = -2415;
}  // namespace

ClipRef Room::panelItem(int n) const { return child("PAN_MC/CONT_MC/md" + std::to_string(n)); }

Point Room::pointerInLevel() const { return clip_.globalToLocal(stage_.pointer()); }

// Hides the items already taken and arms the rest, so re-entering a scene does not offer an item
// twice. "num" carries the item's number to S_CLIP_FUN, which gets only the clip.
void Room::SINGLE_OBJECT_PROC_FUN(ClipRef holder, const std::vector<int>& items) {
  for (int n : items) {
    ClipRef obj = holder.child("obj" + std::to_string(n) + "_0");
    if (st_.taken(n)) {
      obj.setVisible(false);
      continue;
    }
    obj.setProp("num", n);
    arm(obj, "S_CLIP_FUN", [this](const PointerEvent& e) { S_CLIP_FUN(e.current); });
  }
}

// Picks an item up: marks it taken, puts it in the inventory and flies the proxy "called" from the
// pointer to the panel. The panel itself is laid out again only when the flight ends, in zoomfun1.
// A second tap on the same item finds the mark set and returns.
void Room::S_CLIP_FUN(ClipRef item) {
  int n = static_cast<int>(item.prop("num"));
  if (n < 1 || n > st_.GME_TOTAL || st_.taken(n)) return;
  item.setVisible(false);
  disarm(item, "S_CLIP_FUN");
  st_.OBJECTTAKE_ARR[static_cast<std::size_t>(n)] = 1;
  // Comes after the mark is set, or the last item of an open inner window would not be counted.
  IN_WIN_OBJ_FUN();
  // The newest item goes to the front, which is the slot the flight aims at.
  st_.GME_ARRAY.insert(st_.GME_ARRAY.begin(), n);
  ClipRef proxy = child("called");
  proxy.gotoAndStop(n);
  Point p = pointerInLevel();
  proxy.setPosition(p.x, p.y);
  ClipRef cont = child("PAN_MC/CONT_MC");
  // Scrolls the panel back to its first page, so that the first slot is where the proxy lands.
  stage_.tween(cont, {cont.x(), 0}, 200, Easing::Default, token());
  stage_.tween(proxy, kFlightTarget, 500, Easing::SineIn, token(), [this] { zoomfun1(); });
}

void Room::zoomfun1() {
  child("called").setPosition(kFlightPark.x, kFlightPark.y);
  EnabledFunc();
  OBJ_ARRANGE_FUN();
}

// Puts the item at index k of GME_ARRAY on the marker "nn" + k. Items not held are left where they
// are.
void Room::OBJ_ARRANGE_FUN() {
  for (std::size_t k = 0; k < st_.GME_ARRAY.size(); ++k) {
    ClipRef slot = child("PAN_MC/CONT_MC/nn" + std::to_string(k));
    panelItem(st_.GME_ARRAY[k]).setPosition(slot.x(), slot.y());
  }
}

// Has to run before the first OBJ_ARRANGE_FUN, which moves items away from home. INIT_FUN calls
// it, and both ways into play arrange only after INIT_FUN.
void Room::OBJECT_INIT_FUN() {
  for (int n = 1; n <= st_.GME_TOTAL; ++n) {
    ClipRef md = panelItem(n);
    // The home is where the art put the item, taken once: later calls must not take a slot
    // position for it.
    if (!md.hasProp("dx")) {
      md.setProp("dx", md.x());
      md.setProp("dy", md.y());
    }
  }
}

// Brings every taken item into the panel. Only a new game uses it: on a loaded record it would
// bring back items already used up, so LOADBTN_Fun calls OBJ_ARRANGE_FUN instead.
void Room::OBJECT_PROC_FUN() {
  for (int n = 1; n <= st_.GME_TOTAL; ++n)
    if (st_.taken(n) && !st_.holds(n)) st_.GME_ARRAY.insert(st_.GME_ARRAY.begin(), n);
  OBJ_ARRANGE_FUN();
}

void Room::SCROLL_FUN() {
  arm(child("PAN_MC/Up_Arr"), "Up_Arr_FUN", [this](const PointerEvent&) { Up_Arr_FUN(); });
  arm(child("PAN_MC/Down_Arr"), "Down_Arr_FUN", [this](const PointerEvent&) { Down_Arr_FUN(); });
}

void Room::Up_Arr_FUN() {
  ClipRef cont = child("PAN_MC/CONT_MC");
  if (cont.y() <= kLastPage) return;
  // EnabledFunc waits for the end of the slide. A step begun from a half-way y would leave the
  // panel off its pages of 345.
  DisabledFunc();
  stage_.tween(cont, {cont.x(), cont.y() - kPage}, 500, Easing::Default, token(),
               [this] { EnabledFunc(); });
}

void Room::Down_Arr_FUN() {
  ClipRef cont = child("PAN_MC/CONT_MC");
  if (cont.y() >= 0) return;
  DisabledFunc();
  stage_.tween(cont, {cont.x(), cont.y() + kPage}, 500, Easing::Default, token(),
               [this] { EnabledFunc(); });
}

void Room::OBJECT_DRAG_FUN() {
  for (int n = 1; n <= st_.GME_TOTAL; ++n) {
    ClipRef md = panelItem(n);
    md.setProp("num", n);
    md.setTabEnabled(false);
    md.setButton(true);
    md.on(PointerType::Press, token(), "PAN_DOWN_FUN",
          [this](const PointerEvent& e) { PAN_DOWN_FUN(e.current); });
  }
}

// A press on a panel item shows its name and then does one of three things: opens the inner window
// the item owns, starts a drag if the item has a use, or nothing more.
void Room::PAN_DOWN_FUN(ClipRef md) {
  int n = static_cast<int>(md.prop("num"));
  // The name shows while the item is held down, and a moment after. The press takes the
  // caption over from a hover that led to it: the pointer moves on while pressed without a hover
  // to end it, so the name would otherwise stay up after the drop.
  pressedItem_ = n;
  hoveredItem_ = 0;
  stage_.offFrame(token(), "CAPTION_HOVER");
  showCaption(n);
  stage_.onRelease(token(), "CAPTION_UP", [this](const PointerEvent&) {
    pressedItem_ = 0;
    stage_.offRelease(token(), "CAPTION_UP");
    lingerCaption();
  });
  GME_DRAG_CLIP = md;
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  const ShellState& s = shell_.state();
  ClipRef win = child("IN_WIN_PAN");
  int owned = level_.innerStateOf(n);
  // The owner opens its window only when the window is empty or already shows its state. With
  // another state open, the press falls through and the owner can be dragged like other items.
  if (owned && !s.HOME_PRESSED && (win.currentLabel() == "empty" || win.currentFrame() == owned)) {
    GME_IN_WIN_PRESSED = true;
    GME_IN_WIN_NUM = owned;
    win.gotoAndStop(owned);
    child("CloseBtn").setVisible(true);
    return;
  }
  const ItemRow& row = level_.rows[static_cast<std::size_t>(n)];
  if (row.kind == UseKind::None || s.HOME_PRESSED) return;
  PAN_PRESSED = true;
  dragItem_ = n;
  ClipRef proxy = child("called");
  proxy.gotoAndStop(n);
  Point p = pointerInLevel();
  proxy.setPosition(p.x, p.y);
  md.setVisible(false);
  stage_.onFrame(token(), "PAN_ENTER_FUN", [this] { PAN_ENTER_FUN(); });
  stage_.onRelease(token(), "PAN_UP_FUN", [this](const PointerEvent&) { PAN_UP_FUN(); });
}

// Moves the proxy 80% of the way to the pointer each frame: from x 100 towards 200 it goes to 180,
// then 196. Leaving the 800 by 480 area ends the drag and shows the panel item again. The handler
// stays registered until PAN_UP_FUN removes it, but returns at once.
void Room::PAN_ENTER_FUN() {
  if (!PAN_PRESSED) return;
  ClipRef proxy = child("called");
  Point p = pointerInLevel();
  double x = proxy.x() + (p.x - proxy.x()) * 0.8;
  double y = proxy.y() + (p.y - proxy.y()) * 0.8;
  proxy.setPosition(x, y);
  if (x >= 800 || x <= 0 || y >= 480 || y <= 0) {
    PAN_PRESSED = false;
    proxy.gotoAndStop(1);
    proxy.setPosition(kDragPark.x, kDragPark.y);
    GME_DRAG_CLIP.setVisible(true);
  }
}

void Room::PAN_UP_FUN() {
  PAN_PRESSED = false;
  const ItemRow& row = level_.rows[static_cast<std::size_t>(dragItem_)];
  // The hit functions run before the proxy is parked below, while it still stands where the drag
  // left it.
  switch (row.kind) {
    case UseKind::Zoom:
    case UseKind::Set:
      MC_HIT_FUN();
      break;
    case UseKind::InnerWindow:
      IW_HIT_FUN();
      break;
    case UseKind::SceneProp:
      HINT_SAW_LONG_SHOT_HIT_FUN();
      break;
    case UseKind::None:
      break;
  }
  ClipRef proxy = child("called");
  proxy.gotoAndStop(1);
  proxy.setPosition(kDragPark.x, kDragPark.y);
  stage_.offFrame(token(), "PAN_ENTER_FUN");
  stage_.offRelease(token(), "PAN_UP_FUN");
}

// Takes an item out of the inventory and closes the gap: from 5, 3, 8, splicing 3 leaves 5, 8, and
// item 8 moves from nn2 to nn1. The item goes back to its home position, and its taken mark stays
// set, so it does not reappear in the scene. An item not held is ignored.
void Room::OBJECT_SPLICE_FUN(int n) {
  auto it = std::find(st_.GME_ARRAY.begin(), st_.GME_ARRAY.end(), n);
  if (it == st_.GME_ARRAY.end()) return;
  ClipRef md = panelItem(n);
  md.setPosition(md.prop("dx"), md.prop("dy"));
  st_.GME_ARRAY.erase(it);
  OBJ_ARRANGE_FUN();
}

}  // namespace latchkey
