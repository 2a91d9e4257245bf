/*
 * Picks the save folder from two environment values, with the choice kept apart from reading the
 * environment.
 */
#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace latchkey {

std::filesystem::path dataDirFor(const char* xdgDataHome, const char* home) {
  // The base directory convention ignores relative values.
  if (xdgDataHome && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "latchkey";
  // With no home at all the result is relative to the working directory:
  // "./.local/share/latchkey".
  std::filesystem::path base = home && home[0] ? home : ".";
  return base / ".local" / "share" / "latchkey";
}

std::filesystem::path defaultDataDir() {
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  return dataDirFor(std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace latchkey
