#pragma once

#include "engine/level_catalog.h"

namespace latchkey::testroom {

// A room of four scenes with one close-up of every puzzle kind and of every rule that differs
// between instances of a kind, and a door that is unlocked in two steps.
LevelEntry puzzleRoom();

}  // namespace latchkey::testroom
