/*
 * Builds symbols in code and runs them on a stage whose clock is moved by hand, so runtime tests
 * need no real time. Sym collects boxes, labels and child layers in one shared definition; mount()
 * of StageFixture makes a clip of it and sets it as root, and frames() lets time pass.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/debug_log.h"
#include "runtime/scheduler.h"
#include "runtime/stage.h"
#include "runtime/symbol.h"

namespace latchkey::test {

// Builds symbols in code for runtime tests.
class Sym {
 public:
  explicit Sym(std::string name, int frames = 1) : def_(std::make_shared<SymbolDef>()) {
    def_->name = std::move(name);
    def_->frames = frames;
  }
  // Masks the layer added last.
  Sym& mask(Rect r) {
    // Needs an earlier child(), since back() of an empty vector is undefined.
    def_->layers.back().mask = r;
    return *this;
  }
  Sym& label(std::string l, int frame) {
    def_->labels.emplace_back(std::move(l), frame);
    return *this;
  }
  Sym& box(Rect r, GraphicKind kind = GraphicKind::Picture, int first = 1, int last = 1 << 30) {
    GraphicDef g;
    g.kind = kind;
    g.box = r;
    g.first = first;
    g.last = last;
    def_->graphics.push_back(g);
    return *this;
  }
  Sym& text(std::string t) {
    GraphicDef g;
    g.kind = GraphicKind::Text;
    g.box = {0, 0, 100, 20};
    g.text = std::move(t);
    def_->graphics.push_back(g);
    return *this;
  }
  Sym& child(std::string name, SymbolPtr s, int first = 1, int last = -1, double x = 0,
             double y = 0) {
    LayerDef l;
    l.name = std::move(name);
    l.symbol = std::move(s);
    l.first = first;
    // A negative last means the whole timeline as given to the constructor.
    l.last = last < 0 ? def_->frames : last;
    l.keys.push_back(Keyframe{first, x, y});
    def_->layers.push_back(std::move(l));
    return *this;
  }
  Sym& motion(Keyframe k) {
    def_->layers.back().keys.push_back(k);
    return *this;
  }
  SymbolPtr build() const { return def_; }
  // Hands out the definition itself, not a copy, so later calls on this Sym change symbols already
  // given out.
  operator SymbolPtr() const { return def_; }

 private:
  std::shared_ptr<SymbolDef> def_;
};

// A stage on a hand-driven clock at 10 frames a second (one frame every 100 ms).
struct StageFixture {
  Scheduler clock;
  DebugLog log;
  // Built from clock and log, so it has to be declared after them.
  Stage stage{clock, log};
  Lifetime owner;

  StageFixture() { stage.setFrameRate(10); }
  ClipRef mount(SymbolPtr root) {
    ClipRef r = stage.create(std::move(root), "root");
    stage.setRoot(r);
    return r;
  }
  void frames(int n) { clock.advance(100 * n); }
};

}  // namespace latchkey::test
