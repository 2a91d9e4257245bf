#pragma once

#include <filesystem>

namespace latchkey {

// Where the stores live without --data-dir: `$XDG_DATA_HOME/latchkey`, or
// `~/.local/share/latchkey` when that is unset or not absolute. Either argument may be null.
std::filesystem::path dataDirFor(const char* xdgDataHome, const char* home);

// dataDirFor() with this process's environment (and the password database for a missing HOME).
std::filesystem::path defaultDataDir();

}  // namespace latchkey
