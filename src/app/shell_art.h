#pragma once

#include <string_view>
#include <vector>

#include "art/requirements.h"

namespace latchkey {

// The symbol of the app's root clip.
inline constexpr std::string_view kShellRootSymbol = "shell_root";

// Every label and child of the root clip that the shell binds, for the art check.
std::vector<ArtRequirement> shellArtRequirements();

}  // namespace latchkey
