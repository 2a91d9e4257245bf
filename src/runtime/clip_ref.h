#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/events.h"
#include "runtime/geometry.h"
#include "runtime/lifetime.h"
#include "runtime/symbol.h"

namespace latchkey {

class Stage;
class ClipRef;

struct PointerEvent;

using FrameFn = std::function<void()>;
using PointerHandler = std::function<void(const PointerEvent&)>;

// A value handle to a clip on a stage. Every operation on a clip that no longer exists does
// nothing, and every query answers as for an empty clip, so callbacks may hold ClipRefs freely.
class ClipRef {
 public:
  ClipRef() = default;
  ClipRef(Stage* stage, ClipHandle h) : stage_(stage), h_(h) {}

  bool alive() const;
  explicit operator bool() const { return alive(); }
  ClipHandle handle() const { return h_; }
  Stage* stage() const { return stage_; }
  friend bool operator==(const ClipRef& a, const ClipRef& b) {
    return a.stage_ == b.stage_ && a.h_ == b.h_;
  }

  // Identity and tree.
  std::string name() const;
  std::string path() const;  // child names from the root, joined by '/'
  const SymbolDef* symbol() const;
  // The same, shared: for building the clip's look elsewhere (a stage of its own).
  SymbolPtr symbolPtr() const;
  ClipRef parent() const;
  ClipRef child(std::string_view name) const;      // first direct child of that name
  ClipRef find(std::string_view slashPath) const;  // a/b/c below this clip
  std::vector<ClipRef> children() const;
  int numChildren() const;
  int layerIndex() const;  // the parent's layer that placed it; -1 when placed by code
  bool inTree() const;     // attached, through its ancestors, to the stage's root

  // Timeline.
  int currentFrame() const;
  int totalFrames() const;
  std::string currentLabel() const;  // last label at or before the current frame, "" if none
  std::vector<std::pair<std::string, int>> labels() const;
  bool playing() const;
  void stop();
  void play();
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  // A missing label logs one line and leaves the clip as it is.
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(std::string_view label);

  // Frame callbacks: one per frame; binding again replaces. Binding to the frame shown now runs
  // the callback at once.
  void bindFrame(int frame, OwnerToken owner, FrameFn fn);
  // Builds the label table afresh and binds each pair; a label the clip lacks logs one line and
  // binds nothing. If the frame shown now gets a callback, it runs once, after all are bound.
  void bindLabels(OwnerToken owner, std::vector<std::pair<std::string, FrameFn>> pairs);
  void unbindFrame(int frame);
  bool hasFrameCallback(int frame) const;

  // Display properties.
  bool visible() const;
  void setVisible(bool v);
  double x() const;
  double y() const;
  Point position() const { return {x(), y()}; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  double alpha() const;
  void setAlpha(double a);
  int depth() const;         // index among its parent's children, 0 at the bottom
  void setDepth(int index);  // put back at an index (clamped)
  void raiseToTop();
  std::string text() const;
  void setText(std::string text);
  std::optional<Glow> glow() const;
  void setGlow(std::optional<Glow> g);
  double prop(std::string_view key) const;  // 0 when unset
  bool hasProp(std::string_view key) const;
  void setProp(std::string_view key, double v);
  bool isButton() const;
  void setButton(bool b);
  bool pointerEnabled() const;
  void setPointerEnabled(bool on);  // for this clip and all below it
  bool tabEnabled() const;
  void setTabEnabled(bool on);  // keyboard focus

  // Pointer listeners, keyed by (owner, key): adding a key the live owner already holds on this
  // clip for this event adds nothing.
  void on(PointerType type, OwnerToken owner, std::string key, PointerHandler fn);
  void off(PointerType type, OwnerToken owner, std::string_view key);
  void offAll(PointerType type);
  bool listens(PointerType type, OwnerToken owner, std::string_view key) const;
  bool listens(PointerType type) const;

  // Geometry in stage coordinates.
  Affine worldTransform() const;
  Rect bounds() const;
  bool overlaps(const ClipRef& other) const;
  Point globalToLocal(Point stagePoint) const;
  Point localToGlobal(Point local) const;

  // Tree changes. Removing keeps the clip (it can be added again); dispose destroys it.
  void removeFromParent();
  void addChild(ClipRef c);
  void dispose();

 private:
  auto node() const;  // the live node, or null
  Stage* stage_ = nullptr;
  ClipHandle h_;
};

struct PointerEvent {
  PointerType type;
  Point stage;      // pointer position in stage units
  ClipRef target;   // the topmost object hit; for a tap, the deepest holding press and release
  ClipRef current;  // whose listener runs now: the target or one of its ancestors
};

}  // namespace latchkey
