#pragma once

#include <nlohmann/json.hpp>

#include "app/shell_state.h"

namespace latchkey {

// The shell's state record by field name, for `dump` and the scripts' `state` checks. A level
// reference shows as the controller's class name, or null.
nlohmann::json toJson(const ShellState& s);

}  // namespace latchkey
