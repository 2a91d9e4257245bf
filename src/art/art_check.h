#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "art/requirements.h"

namespace latchkey {

// The art check: loads every art file of `dir` (and of the overlay folders after it, as the game
// does), prints each fault of the files and each unmet requirement on a line of its own, then one
// summary line. 0 when clean, 1 otherwise.
int runArtCheck(const std::string& dir, const std::vector<ArtRequirement>& requirements,
                std::ostream& out, const std::vector<std::filesystem::path>& overlays = {});

}  // namespace latchkey
