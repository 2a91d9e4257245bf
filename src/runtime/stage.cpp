/*
 * Keeps clips in slots reached through generation-checked handles, and drives their timelines,
 * tweens and pointer events. Callbacks may destroy clips, so the code works from copied lists and
 * looks handles up again with get() after user code has run. A destroyed node leaves its slot at
 * once, but its memory waits in graveyard_ until depth_, counted by Dispatch, is back at zero.
 * Frames come from the scheduler into advanceFrame(), input through pointerDown() and pointerUp();
 * step-end listeners run after these, once no Dispatch is open.
 */
#include "runtime/stage.h"

#include <algorithm>
#include <cmath>

namespace latchkey {

Stage::Dispatch::~Dispatch() {
  // Only the outermost Dispatch empties the graveyard, because callers further up the stack may
  // still hold Node pointers.
  if (--s_.depth_ == 0) s_.graveyard_.clear();
}

Stage::Stage(Scheduler& scheduler, DebugLog& log) : scheduler_(scheduler), log_(log) {
  scheduler_.setAfterTask([this] {
    if (depth_ == 0) graveyard_.clear();
    stepEnded();
  });
}

void Stage::onStepEnd(OwnerToken owner, FrameFn fn) {
  stepEndListeners_.push_back({std::move(owner), "", std::move(fn)});
}

void Stage::stepEnded() {
  // A pointer call made from inside a callback arrives here with depth_ above zero: that step is
  // still under way, so the listeners wait for its end.
  if (depth_ != 0 || stepEndListeners_.empty()) return;
  std::erase_if(stepEndListeners_, [](const FrameListener& l) { return !l.owner.alive(); });
  // A listener may register another one, which would reallocate the vector being walked; the
  // newcomer first runs at the next step end.
  std::vector<FrameListener> ls = stepEndListeners_;
  for (const FrameListener& l : ls)
    if (l.owner.alive()) l.fn();
}

Stage::~Stage() {
  // Both callbacks capture this, so they must go before the stage does. The new frame rate also
  // makes a frame already queued return without effect. The scheduler has to outlive the stage.
  scheduler_.setAfterTask({});
  scheduler_.setFrameRate(0, {});
}

// destroy() raises the slot's generation, so an old handle gives null even after the slot has been
// reused, instead of reaching the new clip.
Stage::Node* Stage::get(ClipHandle h) const {
  if (h.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[h.index];
  return s.gen == h.gen ? s.node.get() : nullptr;
}

ClipHandle Stage::make(SymbolPtr symbol, std::string name, int layer) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  auto node = std::make_unique<Node>();
  node->symbol = std::move(symbol);
  node->name = std::move(name);
  node->layer = layer;
  node->self = ClipHandle{index, slots_[index].gen};
  node->playing = node->symbol->frames > 1;
  for (const auto& g : node->symbol->graphics)
    if (g.kind == GraphicKind::Text) {
      node->text = g.text;
      break;
    }
  ClipHandle h = node->self;
  // The node must be in its slot before updateChildren(), which finds it by handle and calls
  // make() in turn for the layers present at frame 1.
  slots_[index].node = std::move(node);
  ++live_;
  updateChildren(h);
  return h;
}

ClipRef Stage::create(SymbolPtr symbol, std::string name) {
  Dispatch d(*this);
  return ClipRef(this, make(std::move(symbol), std::move(name), -1));
}

void Stage::detach(Node& n) {
  if (Node* p = get(n.parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), n.self), c.end());
    changed();
  }
  n.parent = {};
}

// Children go first, from a copy of the list, since each one removes itself from it. Raising the
// generation makes old handles stale immediately, while the node itself moves to the graveyard;
// outside a Dispatch it is freed right here. A handle that no longer resolves is ignored.
void Stage::destroy(ClipHandle h) {
  Node* n = get(h);
  if (!n) return;
  for (ClipHandle c : std::vector<ClipHandle>(n->children)) destroy(c);
  detach(*n);
  if (root_ == h) root_ = {};
  Slot& s = slots_[h.index];
  ++s.gen;
  free_.push_back(h.index);
  --live_;
  graveyard_.push_back(std::move(s.node));
  if (depth_ == 0) graveyard_.clear();
}

void Stage::setRoot(ClipRef root) {
  root_ = root.handle();
  changed();
}

ClipRef Stage::find(std::string_view path) const {
  ClipRef r = root();
  if (path.empty()) return r;
  return r.find(path);
}

void Stage::setFrameRate(double fps) {
  scheduler_.setFrameRate(fps, [this] { advanceFrame(); });
}

// --- timeline ---------------------------------------------------------------------------------

void Stage::applyKeyframes(Node& child, const LayerDef& layer, int frame) {
  const auto& keys = layer.keys;
  if (keys.empty()) return;
  // Finds the last key at or before the frame. A frame ahead of the first key uses the first key's
  // values.
  std::size_t k = 0;
  while (k + 1 < keys.size() && keys[k + 1].frame <= frame) ++k;
  Keyframe v = keys[k];
  if (k + 1 < keys.size() && keys[k].tween && frame > keys[k].frame) {
    const Keyframe& n = keys[k + 1];
    // With keys at frames 10 and 20 and x going from 0 to 50, frame 14 gives t = 0.4 and x = 20.
    double t = double(frame - keys[k].frame) / double(n.frame - keys[k].frame);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    v.x = mix(v.x, n.x);
    v.y = mix(v.y, n.y);
    v.scaleX = mix(v.scaleX, n.scaleX);
    v.scaleY = mix(v.scaleY, n.scaleY);
    v.rotation = mix(v.rotation, n.rotation);
    v.alpha = mix(v.alpha, n.alpha);
  }
  // Once code has moved the clip, the timeline still sets its scale, rotation and alpha, but no
  // longer its position.
  if (!child.movedByCode) {
    child.x = v.x;
    child.y = v.y;
  }
  child.scaleX = v.scaleX;
  child.scaleY = v.scaleY;
  child.rotation = v.rotation;
  child.alpha = v.alpha;
}

// Makes the timeline's children match the current frame: drops those whose span is over, creates
// those whose span has begun, then poses them all from their keys. An instance whose span
// continues is kept with its state. Children placed by code have layer -1 and are left alone.
void Stage::updateChildren(ClipHandle h) {
  Node* n = get(h);
  if (!n) return;
  const SymbolDef& sym = *n->symbol;
  const int f = n->frame;
  auto inSpan = [&](int layer) {
    const LayerDef& l = sym.layers[static_cast<std::size_t>(layer)];
    return f >= l.first && f <= l.last;
  };
  // Leaving a span destroys its instance.
  for (ClipHandle c : std::vector<ClipHandle>(n->children)) {
    Node* cn = get(c);
    if (cn && cn->layer >= 0 && !inSpan(cn->layer)) destroy(c);
  }
  // Entering a span makes a fresh instance, stacked by layer order.
  for (int i = 0; i < static_cast<int>(sym.layers.size()); ++i) {
    if (!inSpan(i)) continue;
    bool present = false;
    // The new instance goes before the first child of a higher layer, or at the end if there is
    // none. With children on layers 0, 2 and -1, layer 1 goes in at index 1, while layer 3 lands
    // after the clip placed by code.
    std::size_t insertAt = n->children.size();
    for (std::size_t k = 0; k < n->children.size(); ++k) {
      const Node* cn = get(n->children[k]);
      if (cn->layer == i) present = true;
      if (cn->layer > i && insertAt == n->children.size()) insertAt = k;
    }
    if (present) continue;
    const LayerDef& l = sym.layers[static_cast<std::size_t>(i)];
    ClipHandle c = make(l.symbol, l.name, i);
    n = get(h);  // slots may have grown; the node itself does not move
    Node* cn = get(c);
    cn->parent = h;
    cn->visible = l.visible;
    n->children.insert(n->children.begin() + static_cast<std::ptrdiff_t>(insertAt), c);
  }
  for (ClipHandle c : n->children) {
    Node* cn = get(c);
    if (cn->layer >= 0) applyKeyframes(*cn, sym.layers[static_cast<std::size_t>(cn->layer)], f);
  }
  changed();
}

void Stage::runFrameCallback(ClipHandle h, int frame) {
  Node* n = get(h);
  if (!n) return;
  auto it = n->frameCallbacks.find(frame);
  if (it == n->frameCallbacks.end()) return;
  // A dead owner's callback is removed when its frame is next reached.
  if (!it->second.owner.alive()) {
    n->frameCallbacks.erase(it);
    return;
  }
  FrameFn fn = it->second.fn;  // the callback may replace or drop itself
  Dispatch d(*this);
  fn();
}

void Stage::goTo(ClipHandle h, int frame, bool play) {
  Node* n = get(h);
  if (!n) return;
  Dispatch d(*this);
  // Set ahead of the same-frame return below, so going to the current frame can still start or
  // stop the clip, without running its frame callback again.
  n->playing = play && n->symbol->frames > 1;
  // Out-of-range frames go to the nearest end: frame 99 of a 10-frame clip becomes 10.
  frame = std::clamp(frame, 1, n->symbol->frames);
  if (frame == n->frame) return;
  n->frame = frame;
  updateChildren(h);
  runFrameCallback(h, frame);
}

void Stage::collectPlaying(ClipHandle h, std::vector<ClipHandle>& out) const {
  const Node* n = get(h);
  if (!n) return;
  if (n->playing) out.push_back(h);
  for (ClipHandle c : n->children) collectPlaying(c, out);
}

void Stage::advanceFrame() {
  Dispatch d(*this);
  // The list is fixed before anything steps, parents ahead of their children. A clip created
  // during this frame therefore waits for the next one, and a child that its parent's step
  // destroyed or a callback stopped is skipped below.
  std::vector<ClipHandle> playing;
  collectPlaying(root_, playing);
  for (ClipHandle h : playing) {
    Node* n = get(h);
    if (!n || !n->playing || !attached(h)) continue;
    int next = n->frame >= n->symbol->frames ? 1 : n->frame + 1;
    if (next == n->frame) continue;
    // A clip that plays where nobody can see it, before and after its step (hidden, or parked
    // off the stage), changes nothing a renderer could show: the step leaves the revision be,
    // so that the frame is not even surveyed. Its frame's script still runs, and counts.
    bool unseen = !mayShow(h);
    // Only the clip's own step is taken back. The callback runs after the restore, so whatever it
    // changes still raises the revision.
    std::uint64_t before = revision_;
    n->frame = next;
    updateChildren(h);
    if (unseen && !mayShow(h)) revision_ = before;
    runFrameCallback(h, next);
  }
  // Listeners may add or remove others while this runs. The copy keeps the walk valid, and the
  // search by owner and key skips one that an earlier listener has just removed.
  std::vector<FrameListener> listeners = frameListeners_;
  for (const auto& l : listeners) {
    if (!l.owner.alive()) continue;
    bool still = std::any_of(frameListeners_.begin(), frameListeners_.end(), [&](auto& o) {
      return o.owner.id() == l.owner.id() && o.key == l.key;
    });
    if (still) l.fn();
  }
  std::erase_if(frameListeners_, [](const FrameListener& l) { return !l.owner.alive(); });
  stepTweens();
}

// --- tweens -----------------------------------------------------------------------------------

void Stage::tween(ClipRef clip, Point to, Millis ms, Easing easing, OwnerToken owner,
                  FrameFn done) {
  Node* n = get(clip.handle());
  if (!n) return;
  // The old tween goes without its completion being called; the new one starts from wherever the
  // clip stands now.
  std::erase_if(tweens_, [&](const Tween& t) { return t.clip == clip.handle(); });
  tweens_.push_back(Tween{clip.handle(),
                          std::move(owner),
                          {n->x, n->y},
                          to,
                          scheduler_.now(),
                          std::max<Millis>(ms, 1),
                          easing,
                          std::move(done),
                          ++nextTween_});
}

bool Stage::tweening(ClipRef clip) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return t.clip == clip.handle(); });
}

void Stage::stepTweens() {
  // A completion may start or replace tweens, so the walk uses a copy and finds each entry again
  // by id. A tween started by a completion takes its first step on the next frame.
  std::vector<Tween> running = tweens_;
  for (const Tween& t : running) {
    // Skip tweens replaced or finished by an earlier step's completion.
    auto it =
        std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& o) { return o.id == t.id; });
    if (it == tweens_.end()) continue;
    Node* n = get(t.clip);
    if (!n || !t.owner.alive()) {
      tweens_.erase(it);
      continue;
    }
    // The duration is at least 1, so this never divides by zero. Frames rarely hit the end
    // exactly: a 100 ms tween stepped at 120 ms has p = 1.2, and the exact target is then written
    // over the eased position.
    double p = double(scheduler_.now() - t.start) / double(t.duration);
    double e = ease(t.easing, p);
    n->x = t.from.x + (t.to.x - t.from.x) * e;
    n->y = t.from.y + (t.to.y - t.from.y) * e;
    // Keeps the next applyKeyframes() from pulling the clip back to its timeline position.
    n->movedByCode = true;
    changed();
    if (p >= 1) {
      n->x = t.to.x;
      n->y = t.to.y;
      FrameFn done = t.done;
      // Removed before the completion runs, so the callback sees the clip as no longer tweening
      // and may start a new tween on it.
      tweens_.erase(it);
      if (done) done();
    }
  }
}

// --- geometry ---------------------------------------------------------------------------------

Affine Stage::local(const Node& n) const {
  return Affine::place(n.x, n.y, n.scaleX, n.scaleY, n.rotation);
}

Affine Stage::world(ClipHandle h) const {
  Affine m;
  // Works outwards from the clip, putting each ancestor's placement in front, the root's own
  // included.
  for (const Node* n = get(h); n; n = get(n->parent)) m = local(*n) * m;
  return m;
}

bool Stage::attached(ClipHandle h) const {
  const Node* n = get(h);
  while (n && !(n->self == root_)) n = get(n->parent);
  return n != nullptr;
}

// Leans towards true: a wrong true costs one needless redraw, while a wrong false would leave a
// visible change undrawn. The cheap walk over the ancestors comes before the bounds are computed.
bool Stage::mayShow(ClipHandle h) const {
  for (const Node* a = get(h); a; a = get(a->parent)) {
    if (!a->visible || a->alpha <= 0) return false;
    if (a->glow) return true;  // a glow reaches out as far as its blur
  }
  if (!attached(h)) return false;
  // Room for what overhangs a box: a text's glyphs, a picture's antialiased edge.
  constexpr double kReach = 64;
  bool glows = false;
  Rect b = boundsOf(h, world(h), &glows);
  // The margin applies on each side: a box ending at x = -50 still counts as showing, one ending
  // at x = -70 does not.
  return glows || b.intersects({-kReach, -kReach, kWidth + 2 * kReach, kHeight + 2 * kReach});
}

// Here m is the clip's whole transform, its own placement included, and h must resolve to a live
// clip. The clip's own visibility and glow are left to the caller; only those of its descendants
// are looked at.
Rect Stage::boundsOf(ClipHandle h, const Affine& m, bool* glows) const {
  const Node* n = get(h);
  Rect r;
  bool any = false;
  auto add = [&](const Rect& b) {
    r = any ? r.united(b) : b;
    any = true;
  };
  for (const auto& g : n->symbol->graphics)
    if (g.shownOn(n->frame)) add(m.map(g.box));
  for (ClipHandle c : n->children) {
    const Node* cn = get(c);
    if (!cn->visible) continue;
    // Noted before the box is tested, so a glowing child counts even if its box is empty.
    if (glows && cn->glow) *glows = true;
    Rect b = boundsOf(c, m * local(*cn), glows);
    if (!b.empty()) add(b);
  }
  if (!any) {
    // A clip that paints nothing gets a zero-sized box at its own origin, which keeps its position
    // meaningful.
    Point o = m.apply({0, 0});
    return {o.x, o.y, 0, 0};
  }
  return r;
}

// Takes the parent's transform and adds the clip's own. Hiding a clip or disabling its pointer
// input shuts out its whole subtree.
ClipHandle Stage::hit(ClipHandle h, Point p, const Affine& parent) const {
  const Node* n = get(h);
  if (!n || !n->visible || !n->pointerEnabled) return {};
  Affine m = parent * local(*n);
  Point lp = m.inverted().apply(p);
  // Later children are stacked on top, so the search runs from the last to the first, and the
  // clip's own graphics are tried only after its children.
  for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
    const Node* cn = get(*it);
    if (cn && cn->layer >= 0) {
      const auto& mask = n->symbol->layers[static_cast<std::size_t>(cn->layer)].mask;
      // The mask is compared with the point in this clip's coordinates, not the child's, because
      // it belongs to the layer.
      if (mask && !mask->contains(lp)) continue;
    }
    ClipHandle r = hit(*it, p, m);
    if (get(r)) return r;
  }
  for (const auto& g : n->symbol->graphics)
    if (g.takesPointer() && g.shownOn(n->frame) && g.box.contains(lp)) return h;
  return {};
}

ClipRef Stage::hitTest(Point p) const {
  return ClipRef(const_cast<Stage*>(this), hit(root_, p, {}));
}

ClipRef Stage::liveTarget(Point p) const {
  auto answers = [](const std::vector<Listener>& ls) {
    return std::any_of(ls.begin(), ls.end(), [](const Listener& l) { return l.owner.alive(); });
  };
  // Only looks for listeners with a live owner; no handler runs. A clip that listens for releases
  // alone does not count.
  for (const Node* n = get(hit(root_, p, {})); n; n = get(n->parent))
    if (answers(n->listeners[static_cast<std::size_t>(PointerType::Tap)]) ||
        answers(n->listeners[static_cast<std::size_t>(PointerType::Press)]))
      return ClipRef(const_cast<Stage*>(this), n->self);
  return {};
}

std::string Stage::pathOf(ClipHandle h) const {
  std::vector<const std::string*> names;
  // Collects names from the clip upwards and joins them in reverse, leaving out the root's: a knob
  // in a door under the root gives "door/knob". For a clip outside the tree the path starts at its
  // topmost ancestor.
  for (const Node* n = get(h); n && !(n->self == root_); n = get(n->parent))
    names.push_back(&n->name);
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += **it;
  }
  return out.empty() ? (h == root_ ? "@root" : "") : out;
}

void Stage::logMissingLabel(ClipHandle h, std::string_view label) const {
  const Node* n = get(h);
  std::string who = pathOf(h);
  // A clip whose path is empty is reported by its name, or by its symbol's name if it has none.
  if (n && who.empty()) who = n->name.empty() ? n->symbol->name : n->name;
  log_.warn("label \"" + std::string(label) + "\" not found in clip \"" + who + "\"");
}

// --- input ------------------------------------------------------------------------------------

void Stage::dispatchBubbling(PointerType type, ClipHandle target, Point p) {
  // The chain is settled before the first handler runs, so moving a clip to another parent does
  // not change who hears this event. Clips destroyed on the way are skipped.
  std::vector<ClipHandle> chain;
  for (const Node* n = get(target); n; n = get(n->parent)) chain.push_back(n->self);
  const auto t = static_cast<std::size_t>(type);
  for (ClipHandle h : chain) {
    Node* n = get(h);
    if (!n) continue;
    std::vector<Listener> ls = n->listeners[t];
    for (const Listener& l : ls) {
      // The previous handler may have destroyed the clip or removed this listener, so both are
      // checked again before each call.
      n = get(h);
      if (!n || !l.owner.alive()) continue;
      bool still = std::any_of(n->listeners[t].begin(), n->listeners[t].end(), [&](auto& o) {
        return o.owner.id() == l.owner.id() && o.key == l.key;
      });
      if (!still) continue;
      PointerEvent ev{type, p, ClipRef(this, target), ClipRef(this, h)};
      l.fn(ev);
    }
  }
}

void Stage::pointerDown(Point p) {
  {
    Dispatch d(*this);
    pointer_ = p;
    pointerDown_ = true;
    ClipHandle target = hit(root_, p, {});
    pressTarget_ = target;
    if (get(target)) dispatchBubbling(PointerType::Press, target, p);
  }
  // The inner block has closed its Dispatch by now; with it open, stepEnded() would return without
  // running its listeners.
  stepEnded();
}

void Stage::pointerMove(Point p) { pointer_ = p; }

void Stage::pointerUp(Point p) {
  // The work sits in its own function so that its Dispatch has ended before stepEnded() is called.
  releasePointer(p);
  stepEnded();
}

void Stage::releasePointer(Point p) {
  Dispatch d(*this);
  pointer_ = p;
  pointerDown_ = false;
  // Found before the handlers run, so a drop handler that moves clips does not alter what was hit.
  ClipHandle target = hit(root_, p, {});
  ClipHandle pressed = pressTarget_;
  // Cleared before the handlers run, so a nested release cannot turn the same press into a second
  // tap.
  pressTarget_ = {};
  if (get(target)) dispatchBubbling(PointerType::Release, target, p);
  // These run after the clips' own handlers and also when the release hit nothing, so a drag can
  // end anywhere.
  std::vector<Listener> ls = releaseListeners_;
  for (const Listener& l : ls) {
    if (!l.owner.alive()) continue;
    bool still = std::any_of(releaseListeners_.begin(), releaseListeners_.end(), [&](auto& o) {
      return o.owner.id() == l.owner.id() && o.key == l.key;
    });
    if (still) l.fn(PointerEvent{PointerType::Release, p, ClipRef(this, target), ClipRef()});
  }
  std::erase_if(releaseListeners_, [](const Listener& l) { return !l.owner.alive(); });
  // A tap goes to the deepest object that holds both the press and the release.
  if (!get(pressed) || !get(target)) return;
  // Parents are read now, after the release handlers have run. Pressing one button of a menu and
  // letting go on another sends the tap to the menu, their nearest common ancestor, and it bubbles
  // up from there.
  std::vector<ClipHandle> up;
  for (const Node* n = get(pressed); n; n = get(n->parent)) up.push_back(n->self);
  for (const Node* n = get(target); n; n = get(n->parent))
    if (std::find(up.begin(), up.end(), n->self) != up.end()) {
      dispatchBubbling(PointerType::Tap, n->self, p);
      return;
    }
}

namespace {
// Ignores entries of dead owners, since a new owner may have been given the same id and must still
// be able to register.
template <class L>
bool hasKey(const std::vector<L>& v, const OwnerToken& owner, std::string_view key) {
  return std::any_of(v.begin(), v.end(), [&](const L& l) {
    return l.owner.alive() && l.owner.id() == owner.id() && l.key == key;
  });
}
}  // namespace

void Stage::onRelease(OwnerToken owner, std::string key, PointerHandler fn) {
  // A second registration under the same owner and key is dropped, and the first handler stays in
  // place.
  if (!owner.alive() || hasKey(releaseListeners_, owner, key)) return;
  releaseListeners_.push_back(Listener{std::move(owner), std::move(key), std::move(fn)});
}

void Stage::offRelease(OwnerToken owner, std::string_view key) {
  // Entries whose owners have died are swept out along the way, whatever their key.
  std::erase_if(releaseListeners_, [&](const Listener& l) {
    return !l.owner.alive() || (l.owner.id() == owner.id() && l.key == key);
  });
}

void Stage::onFrame(OwnerToken owner, std::string key, FrameFn fn) {
  // As with onRelease(), the first handler for an owner and key wins; offFrame() must come first
  // to replace it.
  if (!owner.alive() || hasKey(frameListeners_, owner, key)) return;
  frameListeners_.push_back(FrameListener{std::move(owner), std::move(key), std::move(fn)});
}

void Stage::offFrame(OwnerToken owner, std::string_view key) {
  std::erase_if(frameListeners_, [&](const FrameListener& l) {
    return !l.owner.alive() || (l.owner.id() == owner.id() && l.key == key);
  });
}

}  // namespace latchkey
