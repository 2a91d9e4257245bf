#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace latchkey {

// What the room shows the player on top of its art, drawn by the renderer above the stage: the
// name of the item in hand, and outlines around what a tap or a drop would use now. None of it
// changes what a tap does.
struct Outline {
  enum class Kind { Tap, Drop };
  Kind kind = Kind::Tap;
  Rect box;          // stage units
  std::string path;  // the outlined object, as a script names it
};

// Which of the room's walls the view shows: `current` of `count`, in the order the arrows walk
// them. Shown only over a plain scene; a close-up, a dialog, the title and the final page show
// none (count 0).
struct WallSign {
  int count = 0;
  int current = 0;
  bool shown() const { return count > 1 && current >= 1 && current <= count; }
  friend bool operator==(const WallSign&, const WallSign&) = default;
};

// A row of pips in the status bar, between the time and the buttons: clear of the room view's
// objects, the arrows and the banner strip.
inline constexpr Point kWallSignCentre{440, 20};
inline constexpr double kWallPipStep = 18;

// A used item that will be needed again: where it stands in the panel, and how much of its
// glint is left (1 as it comes back to its slot, 0 once it has faded).
struct AgainBadge {
  Point at;
  double glint = 0;
  friend bool operator==(const AgainBadge&, const AgainBadge&) = default;
};

// Everything the room asks the renderer to draw over it at one moment; `opens` holds the centres
// of the panel items that open when pressed, each marked with a small lens badge; `again` the
// used items needed again, each marked with a small turn-arrow badge.
struct RoomCues {
  std::string caption;
  std::vector<Outline> outlines;
  WallSign wall;
  std::vector<Point> opens;
  std::vector<AgainBadge> again;
};

// The caption stands over the room view, below the status bar and clear of the banner strip.
inline constexpr Rect kCaptionBox{145, 46, 400, 34};

// How long a caption stays after its item is let go, and the eye button's reveal lasts.
inline constexpr int kCaptionLingerMs = 1200;
inline constexpr int kEyeRevealMs = 2000;
inline constexpr int kAgainGlintMs = 700;

}  // namespace latchkey
