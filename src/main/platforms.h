#pragma once

#include "main/game_session.h"
#include "platform/recording_links.h"

namespace latchkey {

// Headless: real stores in the data folder, silent sound, links recorded instead of opened, a
// network the script switches, and a quit that only raises a flag. `links` receives the link
// recorder so the script can check what was opened.
Platform headlessPlatform(const SessionOptions& options, DebugLog& log, RecordingLinks*& links);

// The window's: real stores, SDL sound, xdg-open, the system's network (or a forced one with
// --net on|off) and SDL's screen saver switch.
Platform windowPlatform(const SessionOptions& options, DebugLog& log);

}  // namespace latchkey
