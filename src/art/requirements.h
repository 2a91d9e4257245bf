#pragma once

#include <string>
#include <vector>

#include "art/art_library.h"

namespace latchkey {

// A name the code binds in the art: a label it stops at, a child it looks up (a slash path of
// layer names below the symbol, "PAN_MC/CONT_MC/md3"), or a frame count it relies on.
struct ArtRequirement {
  std::string symbol;
  enum Kind { Label, Child, MinFrames } kind = Label;
  std::string name;  // Label: the label; Child: the path; MinFrames: unused
  int frames = 0;    // MinFrames: at least this many
  std::string why;   // who needs it, for the message ("room 1 zoom view 8")
  // Label and MinFrames: a child path below `symbol` whose symbols must carry the label or the
  // frames (every symbol placed under that path); empty for the symbol itself.
  std::string path;
};

// One line per requirement the library does not meet, in the fault format.
std::vector<std::string> checkRequirements(const ArtLibrary& library,
                                           const std::vector<ArtRequirement>& requirements);

}  // namespace latchkey
