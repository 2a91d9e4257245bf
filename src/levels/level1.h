#pragma once

#include "engine/level_catalog.h"

namespace latchkey {

// Room 1, the study: five scenes, 31 close-ups, 31 items, five inner-window states.
LevelEntry level1();

}  // namespace latchkey
