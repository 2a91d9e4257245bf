#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/room_state.h"
#include "levels/level1.h"
#include "levels/level2.h"
#include "levels/level3.h"

namespace latchkey {
namespace {

// Every place a story lays items out.
std::multiset<int> laidOut(const LevelData& d) {
  std::multiset<int> out;
  auto scan = [&](const Story& story) {
    for (const LabelSteps& l : story)
      for (const Step& s : l.steps)
        if (s.what == Step::Do::Offer) out.insert(s.items.begin(), s.items.end());
  };
  for (const ZoomStory& z : d.zoomStories) scan(z.inner);
  for (const InnerWindowStory& w : d.innerStories) scan(w.steps);
  for (const SceneDef& sc : d.scenes) out.insert(sc.items.begin(), sc.items.end());
  return out;
}

// The rooms of the game, by name, for the checks every room's tables must pass.
struct RoomCase {
  const char* name;
  LevelEntry (*make)();
  std::size_t flagEntries;  // the flag table with its unused entry 0
  std::set<int> notInPlay;  // items the panel holds but the room never lays out
};
const RoomCase kRooms[] = {
    {"room 1", level1, 61, {}}, {"room 2", level2, 43, {}}, {"room 3", level3, 56, {26, 27}}};

TEST(RoomTables, EveryItemIsLaidOutOnceAndEveryCloseUpHasAStory) {
  for (const RoomCase& c : kRooms) {
    LevelEntry room = c.make();
    const LevelData& d = room.data;
    SCOPED_TRACE(c.name);
    std::multiset<int> items = laidOut(d);
    for (int k = 1; k <= d.items; ++k)
      EXPECT_EQ(items.count(k), c.notInPlay.count(k) ? 0u : 1u) << "item " << k;
    for (int n = 1; n <= d.zooms; ++n) EXPECT_NE(d.zoomStory(n), nullptr) << "zoom " << n;
    for (int s = 1; s <= d.stateCount(); ++s) EXPECT_NE(d.innerStory(s), nullptr) << "state " << s;
    EXPECT_EQ(d.completion.size(), static_cast<std::size_t>(d.zooms) + 1);
    EXPECT_EQ(d.completeStart.size(), static_cast<std::size_t>(d.zooms) + 1);
    EXPECT_EQ(RoomState::start(d).HIT_ID_ARR.size(), c.flagEntries);
  }
}

// Each use targets a close-up of the room at a label its story has, and owners are never dragged.
TEST(RoomTables, EveryUseNamesALabelItsTargetTellsAndOwnersAreNotDragged) {
  for (const RoomCase& c : kRooms) {
    LevelEntry room = c.make();
    const LevelData& d = room.data;
    SCOPED_TRACE(c.name);
    std::set<int> owners(d.innerOwners.begin() + 1, d.innerOwners.end());
    for (int k = 1; k <= d.items; ++k) {
      const ItemRow& row = d.rows[static_cast<std::size_t>(k)];
      EXPECT_EQ(owners.count(k) == 1 || c.notInPlay.count(k) == 1, row.kind == UseKind::None)
          << "item " << k;
      for (const UseTarget& t : row.targets) {
        const Story* story = nullptr;
        if (row.kind == UseKind::InnerWindow) {
          story = &d.innerStory(t.where)->steps;
        } else if (row.kind == UseKind::SceneProp) {
          ASSERT_NE(d.zoomStory(t.where), nullptr) << "item " << k;
          story = &d.zoomStory(t.where)->prop;
        } else {
          ASSERT_NE(d.zoomStory(t.where), nullptr) << "item " << k;
          story = &d.zoomStory(t.where)->inner;
        }
        bool has = false;
        for (const LabelSteps& l : *story) has = has || l.label == t.label;
        EXPECT_TRUE(has) << "item " << k << " at " << t.label << " of " << t.where;
        EXPECT_GE(t.hit, 1);
        EXPECT_LE(t.hit, d.flags);
      }
    }
  }
}

// The caption reads an item's name: every item has one, and no two items of a room share one, so
// a player can tell them apart by name.
TEST(RoomTables, EveryItemHasANameOfItsOwn) {
  for (const RoomCase& c : kRooms) {
    LevelEntry room = c.make();
    const LevelData& d = room.data;
    SCOPED_TRACE(c.name);
    ASSERT_EQ(d.rows.size(), static_cast<std::size_t>(d.items) + 1);
    std::map<std::string, int> seen;
    for (int k = 1; k <= d.items; ++k) {
      const std::string& name = d.rows[static_cast<std::size_t>(k)].name;
      EXPECT_FALSE(name.empty()) << "item " << k;
      auto [at, fresh] = seen.emplace(name, k);
      EXPECT_TRUE(fresh) << "items " << at->second << " and " << k << " are both " << name;
    }
  }
}

}  // namespace
}  // namespace latchkey
