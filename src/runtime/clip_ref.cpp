/*
 * Resolves a stage pointer and handle to the live node on each call, then reads or edits that
 * node, or leaves the work to the stage for frame jumps, transforms, detaching and destruction.
 * When nothing resolves, the call ends early with a neutral answer. Edits to how a clip looks or
 * where it sits in the tree report to the stage through changed(), while input flags and custom
 * properties are stored without it. Frame callbacks and pointer listeners sit on the node beside
 * an owner token, and the queries here count them only while that owner is alive.
 */
#include "runtime/clip_ref.h"

#include <algorithm>

#include "runtime/stage.h"

namespace latchkey {

// Every accessor resolves the handle first; a stale handle answers as an empty clip.
auto ClipRef::node() const { return stage_ ? stage_->get(h_) : nullptr; }

bool ClipRef::alive() const { return stage_ && stage_->get(h_); }

std::string ClipRef::name() const {
  auto* n = node();
  if (!n) return {};
  return n->name;
}

std::string ClipRef::path() const { return stage_ ? stage_->pathOf(h_) : std::string(); }

SymbolPtr ClipRef::symbolPtr() const {
  auto* n = node();
  return n ? n->symbol : nullptr;
}

const SymbolDef* ClipRef::symbol() const {
  auto* n = node();
  if (!n) return nullptr;
  return n->symbol.get();
}

ClipRef ClipRef::parent() const {
  auto* n = node();
  if (!n) return {};
  // The parent handle is resolved as well, so a clip without a live parent gives a default ClipRef
  // instead of one that carries a dead handle.
  return stage_->get(n->parent) ? ClipRef(stage_, n->parent) : ClipRef();
}

ClipRef ClipRef::child(std::string_view name) const {
  auto* n = node();
  if (!n) return {};
  // Handles in a children list must be live: the result of get() is used below without a null
  // check.
  for (ClipHandle c : n->children)
    if (stage_->get(c)->name == name) return ClipRef(stage_, c);
  return {};
}

// Takes one segment per turn: for "a/b" it finds child "a", cuts the path to "b", finds "b" and
// stops on the empty path. An empty path gives this clip itself, a trailing slash changes nothing,
// and a missing segment leaves `at` dead, which ends the loop.
ClipRef ClipRef::find(std::string_view path) const {
  ClipRef at = *this;
  while (at && !path.empty()) {
    auto slash = path.find('/');
    at = at.child(path.substr(0, slash));
    // npos + 1 wraps to 0, so without this case the last segment would be looked up again below
    // the clip it had just found.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

std::vector<ClipRef> ClipRef::children() const {
  auto* n = node();
  if (!n) return {};
  std::vector<ClipRef> out;
  out.reserve(n->children.size());
  for (ClipHandle c : n->children) out.emplace_back(stage_, c);
  return out;
}

int ClipRef::layerIndex() const {
  auto* n = node();
  return n ? n->layer : -1;
}

int ClipRef::numChildren() const {
  auto* n = node();
  if (!n) return 0;
  return static_cast<int>(n->children.size());
}

bool ClipRef::inTree() const { return stage_ && stage_->attached(h_); }

int ClipRef::currentFrame() const {
  auto* n = node();
  if (!n) return 0;
  return n->frame;
}

int ClipRef::totalFrames() const {
  auto* n = node();
  if (!n) return 0;
  return n->symbol->frames;
}

std::string ClipRef::currentLabel() const {
  auto* n = node();
  if (!n) return {};
  std::string out;
  int best = 0;
  // The labels needn't be in frame order. On frame 7 with labels at 1 and 10, the first sets best
  // to 1 and the second is passed over. When two labels share a frame, >= lets the later entry
  // win.
  for (const auto& [label, frame] : n->symbol->labels)
    if (frame <= n->frame && frame >= best) {
      best = frame;
      out = label;
    }
  return out;
}

std::vector<std::pair<std::string, int>> ClipRef::labels() const {
  auto* n = node();
  if (!n) return {};
  return n->symbol->labels;
}

bool ClipRef::playing() const {
  auto* n = node();
  if (!n) return false;
  return n->playing;
}

void ClipRef::stop() {
  auto* n = node();
  if (!n) return;
  n->playing = false;
}

void ClipRef::play() {
  auto* n = node();
  if (!n) return;
  // A clip of one frame has nowhere to advance, so play() leaves it stopped.
  n->playing = n->symbol->frames > 1;
}

void ClipRef::gotoAndStop(int frame) {
  if (stage_) stage_->goTo(h_, frame, false);
}

void ClipRef::gotoAndPlay(int frame) {
  if (stage_) stage_->goTo(h_, frame, true);
}

void ClipRef::gotoAndStop(std::string_view label) {
  auto* n = node();
  if (!n) return;
  if (auto f = n->symbol->frameOf(std::string(label)))
    stage_->goTo(h_, *f, false);
  else
    stage_->logMissingLabel(h_, label);
}

void ClipRef::gotoAndPlay(std::string_view label) {
  auto* n = node();
  if (!n) return;
  if (auto f = n->symbol->frameOf(std::string(label)))
    stage_->goTo(h_, *f, true);
  else
    stage_->logMissingLabel(h_, label);
}

void ClipRef::bindFrame(int frame, OwnerToken owner, FrameFn fn) {
  auto* n = node();
  if (!n) return;
  n->frameCallbacks[frame] = {std::move(owner), std::move(fn)};
  // The callback has to be stored first, because the stage is given only the handle and frame
  // number. It may change or destroy the clip, so n isn't touched afterwards.
  if (n->frame == frame) stage_->runFrameCallback(h_, frame);
}

void ClipRef::bindLabels(OwnerToken owner, std::vector<std::pair<std::string, FrameFn>> pairs) {
  auto* n = node();
  if (!n) return;
  std::map<std::string, int, std::less<>> table;
  // try_emplace keeps the first frame when the symbol lists a label twice.
  for (const auto& [label, frame] : n->symbol->labels) table.try_emplace(label, frame);
  bool current = false;
  for (auto& [label, fn] : pairs) {
    auto it = table.find(label);
    if (it == table.end()) {
      stage_->logMissingLabel(h_, label);
      continue;
    }
    // The owner is copied because later pairs need it too. Two labels on the same frame share one
    // slot, so the later pair replaces the earlier.
    n->frameCallbacks[it->second] = {owner, std::move(fn)};
    current = current || it->second == n->frame;
  }
  // Waiting until the loop is over lets a callback that jumps to another label find that label's
  // callback already bound.
  if (current) stage_->runFrameCallback(h_, n->frame);
}

void ClipRef::unbindFrame(int frame) {
  auto* n = node();
  if (!n) return;
  n->frameCallbacks.erase(frame);
}

bool ClipRef::hasFrameCallback(int frame) const {
  auto* n = node();
  if (!n) return false;
  auto it = n->frameCallbacks.find(frame);
  // An entry whose owner has died may still be in the map, but counts as absent.
  return it != n->frameCallbacks.end() && it->second.owner.alive();
}

bool ClipRef::visible() const {
  auto* n = node();
  if (!n) return false;
  return n->visible;
}

void ClipRef::setVisible(bool v) {
  auto* n = node();
  if (!n) return;
  // Compared before the write, so repeating the same value doesn't mark the stage as changed.
  if (n->visible != v) stage_->changed();
  n->visible = v;
}

double ClipRef::x() const {
  auto* n = node();
  if (!n) return 0;
  return n->x;
}

double ClipRef::y() const {
  auto* n = node();
  if (!n) return 0;
  return n->y;
}

// Setting one axis reads the other back and goes through setPosition, so it also sets movedByCode.
void ClipRef::setX(double v) { setPosition(v, y()); }
void ClipRef::setY(double v) { setPosition(x(), v); }

void ClipRef::setPosition(double x, double y) {
  auto* n = node();
  if (!n) return;
  n->x = x;
  n->y = y;
  n->movedByCode = true;
  stage_->changed();
}

double ClipRef::alpha() const {
  auto* n = node();
  if (!n) return 0;
  return n->alpha;
}

void ClipRef::setAlpha(double a) {
  auto* n = node();
  if (!n) return;
  n->alpha = a;
  stage_->changed();
}

int ClipRef::depth() const {
  auto* n = node();
  if (!n) return -1;
  auto* p = stage_->get(n->parent);
  if (!p) return -1;
  // Relies on a clip's parent handle and that parent's children list agreeing; setDepth needs the
  // same, since it erases what find returns.
  auto it = std::find(p->children.begin(), p->children.end(), h_);
  return static_cast<int>(it - p->children.begin());
}

void ClipRef::setDepth(int index) {
  auto* n = node();
  if (!n) return;
  auto* p = stage_->get(n->parent);
  if (!p) return;
  auto& c = p->children;
  c.erase(std::find(c.begin(), c.end(), h_));
  // The clamp follows the erase, so the limit is the number of siblings: with three children,
  // size() is 2 here and an index of 5 becomes 2, the top.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, h_);
  stage_->changed();
}

// Larger than any real index, so the clamp in setDepth turns it into the last place.
void ClipRef::raiseToTop() { setDepth(INT32_MAX); }

std::string ClipRef::text() const {
  auto* n = node();
  if (!n) return {};
  return n->text;
}

void ClipRef::setText(std::string text) {
  auto* n = node();
  if (!n) return;
  n->text = std::move(text);
  stage_->changed();
}

std::optional<Glow> ClipRef::glow() const {
  auto* n = node();
  if (!n) return std::nullopt;
  return n->glow;
}

void ClipRef::setGlow(std::optional<Glow> g) {
  auto* n = node();
  if (!n) return;
  n->glow = g;
  stage_->changed();
}

// A stored 0 looks the same as an unset key; hasProp tells them apart.
double ClipRef::prop(std::string_view key) const {
  auto* n = node();
  if (!n) return 0;
  auto it = n->props.find(key);
  return it == n->props.end() ? 0 : it->second;
}

bool ClipRef::hasProp(std::string_view key) const {
  auto* n = node();
  if (!n) return false;
  return n->props.find(key) != n->props.end();
}

void ClipRef::setProp(std::string_view key, double v) {
  auto* n = node();
  if (!n) return;
  n->props.insert_or_assign(std::string(key), v);
}

bool ClipRef::isButton() const {
  auto* n = node();
  if (!n) return false;
  return n->button;
}

void ClipRef::setButton(bool b) {
  auto* n = node();
  if (!n) return;
  n->button = b;
}

bool ClipRef::pointerEnabled() const {
  auto* n = node();
  if (!n) return false;
  return n->pointerEnabled;
}

void ClipRef::setPointerEnabled(bool on) {
  auto* n = node();
  if (!n) return;
  n->pointerEnabled = on;
}

bool ClipRef::tabEnabled() const {
  auto* n = node();
  if (!n) return false;
  return n->tabEnabled;
}

void ClipRef::setTabEnabled(bool on) {
  auto* n = node();
  if (!n) return;
  n->tabEnabled = on;
}

void ClipRef::on(PointerType type, OwnerToken owner, std::string key, PointerHandler fn) {
  auto* n = node();
  if (!n) return;
  // When the key is already held, the first handler stays and the new one is dropped.
  if (!owner.alive() || listens(type, owner, key)) return;
  auto& ls = n->listeners[static_cast<std::size_t>(type)];
  // Listeners of dead owners are swept out on each real addition, so they don't pile up on a
  // long-lived clip.
  std::erase_if(ls, [](const auto& l) { return !l.owner.alive(); });
  ls.push_back({std::move(owner), std::move(key), std::move(fn)});
}

void ClipRef::off(PointerType type, OwnerToken owner, std::string_view key) {
  auto* n = node();
  if (!n) return;
  // Removes the named listener and, in the same pass, those of this type whose owners have died.
  std::erase_if(n->listeners[static_cast<std::size_t>(type)], [&](const auto& l) {
    return !l.owner.alive() || (l.owner.id() == owner.id() && l.key == key);
  });
}

void ClipRef::offAll(PointerType type) {
  auto* n = node();
  if (!n) return;
  n->listeners[static_cast<std::size_t>(type)].clear();
}

bool ClipRef::listens(PointerType type, OwnerToken owner, std::string_view key) const {
  auto* n = node();
  if (!n) return false;
  const auto& ls = n->listeners[static_cast<std::size_t>(type)];
  return owner.alive() && std::any_of(ls.begin(), ls.end(), [&](const auto& l) {
           return l.owner.alive() && l.owner.id() == owner.id() && l.key == key;
         });
}

bool ClipRef::listens(PointerType type) const {
  auto* n = node();
  if (!n) return false;
  const auto& ls = n->listeners[static_cast<std::size_t>(type)];
  return std::any_of(ls.begin(), ls.end(), [](const auto& l) { return l.owner.alive(); });
}

Affine ClipRef::worldTransform() const {
  auto* n = node();
  if (!n) return {};
  return stage_->world(h_);
}

Rect ClipRef::bounds() const {
  auto* n = node();
  if (!n) return {};
  return stage_->boundsOf(h_, stage_->world(h_));
}

// Compares axis-aligned boxes, not drawn shapes, so rotated clips can overlap here without
// touching.
bool ClipRef::overlaps(const ClipRef& other) const {
  return alive() && other.alive() && bounds().intersects(other.bounds());
}

// A dead clip has the identity transform and returns the point unchanged. A clip flattened to zero
// scale has no inverse, so every point becomes (0, 0).
Point ClipRef::globalToLocal(Point p) const { return worldTransform().inverted().apply(p); }

Point ClipRef::localToGlobal(Point p) const { return worldTransform().apply(p); }

void ClipRef::removeFromParent() {
  auto* n = node();
  if (!n) return;
  stage_->detach(*n);
}

void ClipRef::addChild(ClipRef c) {
  auto* n = node();
  if (!n) return;
  // A handle has meaning only on its own stage, so clips can't move between stages.
  if (c.stage_ != stage_) return;
  auto* cn = stage_->get(c.h_);
  if (!cn || c.h_ == h_) return;
  // Refuse to make a clip its own ancestor.
  for (auto* a = n; a; a = stage_->get(a->parent))
    if (a->self == c.h_) return;
  // Leaving the old parent first keeps the clip in one children list at a time. Adding a clip to
  // the parent it already has moves it to the top.
  stage_->detach(*cn);
  cn->parent = h_;
  n->children.push_back(c.h_);
  stage_->changed();
}

void ClipRef::dispose() {
  if (stage_) stage_->destroy(h_);
}

}  // namespace latchkey
