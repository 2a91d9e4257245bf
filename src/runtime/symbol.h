#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/geometry.h"

namespace latchkey {

struct SymbolDef;

// Where a child stands at one frame of its parent's timeline. Between two keyframes of a span
// the child moves linearly when the earlier keyframe says tween.
struct Keyframe {
  int frame = 1;
  double x = 0;
  double y = 0;
  double scaleX = 1;
  double scaleY = 1;
  double rotation = 0;  // degrees, clockwise on screen
  double alpha = 1;
  bool tween = true;
};

// One child instance on a span of frames [first, last] of its parent. Entering the span makes a
// fresh instance; leaving it destroys the instance.
struct LayerDef {
  std::string name;  // may be empty: an unnamed instance that code cannot find
  std::shared_ptr<const SymbolDef> symbol;
  int first = 1;
  int last = 1;
  std::vector<Keyframe> keys;  // sorted by frame, at least one, the first at `first`
  bool visible = true;         // false: created hidden, for code to show
  // Only what of the child falls inside this box (the parent's coordinates) is drawn or reached
  // by the pointer: a scrolling panel shows one page of its content this way.
  std::optional<Rect> mask;
};

enum class HAlign { Left, Centre, Right };

struct TextStyle {
  double size = 16;
  std::uint32_t colour = 0x000000;  // 0xRRGGBB
  bool bold = false;
  HAlign align = HAlign::Left;
};

enum class GraphicKind {
  Picture,   // an SVG picture (file, or file#element) drawn into its box
  Text,      // a text field; the clip's text property sets what it shows
  TapArea,   // invisible, takes the pointer
  DropArea,  // invisible, counts for bounds only
};

// A piece of a symbol's own artwork, shown on frames [first, last] of the symbol.
struct GraphicDef {
  GraphicKind kind = GraphicKind::Picture;
  Rect box;
  int first = 1;
  int last = INT_MAX;
  std::string picture;  // Picture: "file.svg" or "file.svg#id"
  std::string text;     // Text: what it shows until code sets the clip's text
  TextStyle style;
  double alpha = 1;

  bool shownOn(int frame) const { return frame >= first && frame <= last; }
  bool takesPointer() const { return kind != GraphicKind::DropArea; }
};

// A clip's definition: its frames, labels, own artwork and children.
struct SymbolDef {
  std::string name;
  std::string file;  // the art file it came from, for messages
  int frames = 1;
  std::vector<std::pair<std::string, int>> labels;  // (label, frame), in timeline order
  std::vector<GraphicDef> graphics;
  std::vector<LayerDef> layers;  // bottom first

  std::optional<int> frameOf(const std::string& label) const {
    for (const auto& [l, f] : labels)
      if (l == label) return f;
    return std::nullopt;
  }
};

using SymbolPtr = std::shared_ptr<const SymbolDef>;

}  // namespace latchkey
