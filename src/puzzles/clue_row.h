#pragma once

#include <string>
#include <vector>

namespace latchkey {

// One look of the room: a clip that the room's tables drive, and one of its labels.
struct ClueLook {
  enum class Clip {
    CloseUp,      // the inner clip m<n>_1 of zoom view n
    InnerWindow,  // the child in_<s> of the inner window in state s
    SceneLook,    // the closed look of zoom view n in its scene (m<n>, or m<n>_2 where the
                  // view's looks are a child's)
    Prop,         // the scene prop m<n> itself
  };
  Clip clip = Clip::CloseUp;
  int where = 0;  // zoom number, inner-window state or prop number
  std::string label;
};

// Where a gated puzzle's clue is drawn. The clue is a symbol of its own in the art, placed only in
// `looks`; every one of them must be a look that only the step setting `gate` leads to, so that
// no player reads a code the puzzle would still refuse. A puzzle with several gate flags has one
// row per flag, each naming the part of the clue that flag's step shows.
struct ClueRow {
  int puzzle = 0;   // zoom number of the puzzle
  int gate = 0;     // the flag its solution waits for
  std::string art;  // the clue's symbol
  std::vector<ClueLook> looks;
};

}  // namespace latchkey
