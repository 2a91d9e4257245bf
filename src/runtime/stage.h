#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clip_ref.h"
#include "runtime/debug_log.h"
#include "runtime/scheduler.h"
#include "runtime/tween.h"

namespace latchkey {

// The display tree, its input dispatch, its frames and its tweens. The stage is 800 by 480
// units; the window stretches it.
class Stage {
 public:
  static constexpr double kWidth = 800;
  static constexpr double kHeight = 480;

  Stage(Scheduler& scheduler, DebugLog& log);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  Scheduler& scheduler() { return scheduler_; }
  DebugLog& log() { return log_; }

  // A new clip of that symbol, outside the tree, at its frame 1; it plays if it has more than one
  // frame.
  ClipRef create(SymbolPtr symbol, std::string name = {});
  void setRoot(ClipRef root);
  ClipRef root() const { return ClipRef(const_cast<Stage*>(this), root_); }
  // "a/b/c" from the root; "" is the root.
  ClipRef find(std::string_view path) const;

  // Stage frames run at this rate on the scheduler's clock.
  void setFrameRate(double fps);
  // One stage frame: every playing clip in the tree advances, then per-frame listeners run,
  // then tweens step.
  void advanceFrame();

  // Pointer input in stage units.
  void pointerDown(Point p);
  void pointerMove(Point p);
  void pointerUp(Point p);
  Point pointer() const { return pointer_; }
  bool pointerIsDown() const { return pointerDown_; }
  ClipRef hitTest(Point p) const;
  // What a tap or a press at p would reach: the nearest object from the one hit up to the root
  // that listens for taps or presses; empty when nothing would answer (as under the input lock).
  ClipRef liveTarget(Point p) const;

  // Stage-level listeners (dragging): release anywhere, and every stage frame. Keyed like clip
  // listeners.
  void onRelease(OwnerToken owner, std::string key, PointerHandler fn);
  void offRelease(OwnerToken owner, std::string_view key);
  void onFrame(OwnerToken owner, std::string key, FrameFn fn);
  void offFrame(OwnerToken owner, std::string_view key);
  // Runs fn at the end of every step that may change the game: each task of the scheduler (a
  // delay, a timer tick, a stage frame) and each pointer press and release. For as long as its
  // owner lives.
  void onStepEnd(OwnerToken owner, FrameFn fn);

  // Moves a clip to `to` over ms, stepping on stage frames; a new tween of the same clip replaces
  // the old one, whose completion then never runs.
  void tween(ClipRef clip, Point to, Millis ms, Easing easing, OwnerToken owner, FrameFn done = {});
  bool tweening(ClipRef clip) const;

  // Counts visual changes; a renderer redraws only when it moved.
  std::uint64_t revision() const { return revision_; }
  std::size_t liveClips() const { return live_; }

 private:
  friend class ClipRef;

  struct FrameCallback {
    OwnerToken owner;
    FrameFn fn;
  };
  struct Listener {
    OwnerToken owner;
    std::string key;
    PointerHandler fn;
  };
  struct FrameListener {
    OwnerToken owner;
    std::string key;
    FrameFn fn;
  };
  struct Node {
    SymbolPtr symbol;
    std::string name;
    ClipHandle self;
    ClipHandle parent;
    int layer = -1;  // the LayerDef that placed it; -1 when placed by code
    std::vector<ClipHandle> children;
    int frame = 1;
    bool playing = false;
    bool visible = true;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool movedByCode = false;  // the timeline no longer moves it
    std::string text;
    std::optional<Glow> glow;
    bool button = false;
    bool pointerEnabled = true;
    bool tabEnabled = true;
    std::map<std::string, double, std::less<>> props;
    std::map<int, FrameCallback> frameCallbacks;
    std::vector<Listener> listeners[3];
  };
  struct Slot {
    std::unique_ptr<Node> node;
    std::uint32_t gen = 1;
  };
  struct Tween {
    ClipHandle clip;
    OwnerToken owner;
    Point from, to;
    Millis start, duration;
    Easing easing;
    FrameFn done;
    std::uint64_t id;
  };
  // Marks a stretch in which user code may run: clips destroyed meanwhile are freed only when the
  // outermost stretch ends.
  class Dispatch {
   public:
    explicit Dispatch(const Stage& s) : s_(const_cast<Stage&>(s)) { ++s_.depth_; }
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

   private:
    Stage& s_;
  };

  void stepEnded();
  void releasePointer(Point p);
  Node* get(ClipHandle h) const;
  ClipHandle make(SymbolPtr symbol, std::string name, int layer);
  void destroy(ClipHandle h);
  void detach(Node& n);
  void goTo(ClipHandle h, int frame, bool play);
  void updateChildren(ClipHandle h);
  static void applyKeyframes(Node& child, const LayerDef& layer, int frame);
  void runFrameCallback(ClipHandle h, int frame);
  void dispatchBubbling(PointerType type, ClipHandle target, Point p);
  ClipHandle hit(ClipHandle h, Point p, const Affine& parent) const;
  // What the clip paints under m; with `glows`, set when something in it glows.
  Rect boundsOf(ClipHandle h, const Affine& m, bool* glows = nullptr) const;
  // Whether anything the clip draws could show: false when it or an ancestor is hidden or
  // transparent, or when all of it lies well off the stage.
  bool mayShow(ClipHandle h) const;
  Affine local(const Node& n) const;
  Affine world(ClipHandle h) const;
  bool attached(ClipHandle h) const;
  std::string pathOf(ClipHandle h) const;
  void collectPlaying(ClipHandle h, std::vector<ClipHandle>& out) const;
  void stepTweens();
  void changed() { ++revision_; }
  void logMissingLabel(ClipHandle h, std::string_view label) const;

  Scheduler& scheduler_;
  DebugLog& log_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::unique_ptr<Node>> graveyard_;
  int depth_ = 0;
  std::size_t live_ = 0;
  ClipHandle root_;
  Point pointer_;
  bool pointerDown_ = false;
  ClipHandle pressTarget_;
  std::vector<Listener> releaseListeners_;
  std::vector<FrameListener> frameListeners_;
  std::vector<FrameListener> stepEndListeners_;
  std::vector<Tween> tweens_;
  std::uint64_t nextTween_ = 0;
  std::uint64_t revision_ = 1;
};

}  // namespace latchkey
