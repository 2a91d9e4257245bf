/*
 * Finds a room's story by number with a linear scan; the first match wins and null means there is
 * none.
 */
#include "engine/level_data.h"

namespace latchkey {

const ZoomStory* LevelData::zoomStory(int n) const {
  for (const ZoomStory& z : zoomStories)
    if (z.zoom == n) return &z;
  return nullptr;
}

const InnerWindowStory* LevelData::innerStory(int s) const {
  for (const InnerWindowStory& i : innerStories)
    if (i.state == s) return &i;
  return nullptr;
}

}  // namespace latchkey
