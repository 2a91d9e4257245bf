// The inner window: an owner item's state shown large above the room.
#include "engine/room.h"

namespace latchkey {

// Binds IN_WIN_FUN to the labels "a1" up to the last state. "empty", where INIT_FUN parks the
// window just before this call, gets no handler.
void Room::IN_WIN_PAN_FUN() {
  Z_IN_WIN_CLIP = child("IN_WIN_PAN");
  std::vector<std::pair<std::string, FrameFn>> labels;
  for (int s = 1; s <= level_.stateCount(); ++s)
    labels.emplace_back("a" + std::to_string(s), [this, s] { IN_WIN_FUN(s); });
  Z_IN_WIN_CLIP.bindLabels(token(), std::move(labels));
}

void Room::IN_WIN_FUN(int s) {
  ClipRef win = child("IN_WIN_PAN");
  win.gotoAndStop("a" + std::to_string(s));
  const InnerWindowStory* story = level_.innerStory(s);
  // A state without a story only shows its frame.
  if (!story) return;
  std::vector<std::pair<std::string, FrameFn>> labels;
  for (std::size_t i = 0; i < story->steps.size(); ++i)
    labels.emplace_back(story->steps[i].label, [this, s, i] { IN_WIN_SUB_FUN(s, i); });
  win.child("in_" + std::to_string(s)).bindLabels(token(), std::move(labels));
}

// innerStory(s) is used without a null check because IN_WIN_FUN binds this handler only after it
// found the story.
void Room::IN_WIN_SUB_FUN(int s, std::size_t k) {
  ClipRef state = child("IN_WIN_PAN/in_" + std::to_string(s));
  runSteps(state, level_.innerStory(s)->steps[k]);
}

void Room::CLOSE_BTN_FUN() {
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  child("CloseBtn").setVisible(false);
  child("IN_WIN_PAN").gotoAndStop("empty");
}

// Takes a state's owner out of the panel once everything in the state is taken. With two items
// inside, the first pick counts 1 of 2 and the second 2 of 2. Content of another kind is never
// counted, so a state that holds some keeps its owner.
void Room::IN_WIN_OBJ_FUN() {
  ClipRef win = child("IN_WIN_PAN");
  if (win.currentLabel() == "empty") return;
  // The frame number doubles as the state number, so state s has to sit on frame s.
  int s = win.currentFrame();
  if (s < 1 || s > level_.stateCount()) return;
  const auto& contents = level_.innerContents[static_cast<std::size_t>(s)];
  std::size_t taken = 0;
  for (const InnerContent& c : contents)
    if (c.kind == 0 && st_.taken(c.item)) ++taken;
  if (taken != 0 && taken == contents.size())
    OBJECT_SPLICE_FUN(level_.innerOwners[static_cast<std::size_t>(s)]);
}

}  // namespace latchkey
