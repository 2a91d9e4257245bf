// Desktop input: real events through SDL's queue, translated into what they mean to the game.
#include "platform/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

namespace latchkey {
namespace {

// Feeds hand-made SDL events through the real event queue and checks what translateEvent() makes
// of them. The helpers key(), window() and plain() build an event, roundTrip() pushes it and
// translates the one that comes back, and describe() turns the meaning into text for comparison.
// SDL is started once for the whole suite, so the tests share one queue, and SetUp() empties it
// before each of them.
class SdlQueue : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The driver is chosen during SDL_Init, so the hint has to come first. The dummy driver needs
    // no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // Pushes the event and translates what comes out of the queue. The queue is drained to the
  // end as a window loop does, so no poll marker is left for the next round.
  static InputMeaning roundTrip(SDL_Event in) {
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error.
    EXPECT_EQ(SDL_PushEvent(&in), 1) << SDL_GetError();
    std::optional<InputMeaning> meaning;
    SDL_Event out;
    // Only the first event of the pushed type is translated; others, such as those SDL raises
    // itself, are drained and ignored.
    while (SDL_PollEvent(&out))
      if (out.type == in.type && !meaning) meaning = translateEvent(out);
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and an empty meaning returned.
    if (!meaning) ADD_FAILURE() << "event " << in.type << " did not come back";
    return meaning.value_or(InputMeaning{});
  }
  static SDL_Event key(SDL_Keycode sym, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    // Kept in step with the type, so a release does not claim to be pressed.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return e;
  }
  static SDL_Event window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
  }
  static SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
};

std::string describe(const InputMeaning& m) {
  // Text lets a failed comparison print a readable meaning. An InputMeaning that holds neither a
  // key nor a window action falls through to "nothing", which is what the {} entries in the tables
  // expect.
  if (auto* k = std::get_if<HardwareKey>(&m)) return "key " + std::string(keyName(*k));
  if (auto* w = std::get_if<WindowAction>(&m)) return "window " + std::to_string(int(*w));
  return "nothing";
}

TEST_F(SdlQueue, KeysMeanTheHardwareKeysOrFullScreen) {
  struct Case {
    SDL_Keycode sym;
    InputMeaning meaning;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, HardwareKey::Back},
      {SDLK_BACKSPACE, HardwareKey::Back},
      {SDLK_AC_BACK, HardwareKey::Back},
      {SDLK_F1, HardwareKey::Menu},
      {SDLK_F3, HardwareKey::Search},
      {SDLK_F11, WindowAction::ToggleFullscreen},
      {SDLK_F2, {}},
      {SDLK_RETURN, {}},
      {SDLK_a, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(roundTrip(key(c.sym))), describe(c.meaning)) << SDL_GetKeyName(c.sym);
}

TEST_F(SdlQueue, HeldOrReleasedKeysMeanNothing) {
  // The 1 marks an automatic repeat. Were it translated, holding Escape would go back again and
  // again, and holding F11 would keep switching full screen.
  EXPECT_EQ(describe(roundTrip(key(SDLK_ESCAPE, SDL_KEYDOWN, 1))), "nothing");
  EXPECT_EQ(describe(roundTrip(key(SDLK_ESCAPE, SDL_KEYUP))), "nothing");
  EXPECT_EQ(describe(roundTrip(key(SDLK_F11, SDL_KEYDOWN, 1))), "nothing");
}

TEST_F(SdlQueue, WindowStatesMeanTheLifecycle) {
  struct Case {
    SDL_WindowEventID id;
    InputMeaning meaning;
  };
  // Losing focus and being minimised both deactivate, so one minimise can yield the same action
  // twice; dropping the repeat is left to AppEvents.
  const Case cases[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, WindowAction::Deactivate},
      {SDL_WINDOWEVENT_MINIMIZED, WindowAction::Deactivate},
      {SDL_WINDOWEVENT_FOCUS_GAINED, WindowAction::Activate},
      {SDL_WINDOWEVENT_RESTORED, WindowAction::Activate},
      {SDL_WINDOWEVENT_CLOSE, WindowAction::Close},
      {SDL_WINDOWEVENT_RESIZED, {}},
      {SDL_WINDOWEVENT_MOVED, {}},
      {SDL_WINDOWEVENT_ENTER, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(roundTrip(window(c.id))), describe(c.meaning)) << int(c.id);
}

TEST_F(SdlQueue, QuittingMeansClose) {
  EXPECT_EQ(describe(roundTrip(plain(SDL_QUIT))), describe(WindowAction::Close));
}

TEST_F(SdlQueue, PointerEventsAreNotThisTranslatorsBusiness) {
  // Only the type is set and the rest stays zero, so these cases check that the type alone rules
  // the event out.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION, SDL_FINGERDOWN})
    EXPECT_EQ(describe(roundTrip(plain(type))), "nothing") << type;
}

}  // namespace
}  // namespace latchkey
