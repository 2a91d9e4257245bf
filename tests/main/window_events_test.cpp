/*
 * Runs a headless game session beside an offscreen SDL window and checks what window events do to
 * it. A test puts events into SDL's queue, calls pumpEvents once to hand them to the session, and
 * then reads the session's log, quit flag or stage. Nothing reaches the session before that call,
 * so several events can be queued first and their order checked.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "main/platforms.h"
#include "main/window_loop.h"

namespace latchkey {
namespace {

// Events pushed through SDL's own queue reach the session's handlers, as a window's would.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the window is opened, because SDL picks its video driver when video
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dataDir_ = std::filesystem::temp_directory_path() / ("lk-window-" + std::to_string(getpid()));
    SessionOptions o;
    o.assets = LATCHKEY_FIXTURES;
    o.scene = "fixture_root";
    o.dataDir = dataDir_;
    std::ostringstream err;
    session_ = GameSession::start(
        o, [&](DebugLog& log) { return headlessPlatform(o, log, links_); }, err);
    ASSERT_TRUE(session_) << err.str();
    std::string why;
    window_ = Window::open({}, &why);
    ASSERT_TRUE(window_) << why;
  }
  void TearDown() override {
    window_.reset();
    session_.reset();
    std::filesystem::remove_all(dataDir_);
  }
  // Sets the window through the event's key member, so it suits key events; other kinds set their
  // own. SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it.
  void push(SDL_Event e) {
    e.key.windowID = window_->id();
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.state = SDL_PRESSED;
    push(e);
  }
  void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_->id();
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  std::filesystem::path dataDir_;
  RecordingLinks* links_ = nullptr;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<Window> window_;
};

// Four events go through one pump, and the log must show them in the order they were pushed. Lines
// without the "fixture: " prefix are left out of the comparison.
TEST_F(WindowEvents, EscapeIsTheBackKeyAndLosingFocusDeactivates) {
  key(SDLK_ESCAPE);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  key(SDLK_F1);
  pumpEvents(*session_, *window_);
  const auto& lines = session_->log().lines();
  std::vector<std::string> fixture;
  for (const auto& l : lines)
    if (l.rfind("fixture: ", 0) == 0) fixture.push_back(l);
  EXPECT_EQ(fixture, (std::vector<std::string>{"fixture: key back", "fixture: deactivated",
                                               "fixture: activated", "fixture: key menu"}));
}

TEST_F(WindowEvents, ClosingTheWindowDeactivatesFirstThenQuits) {
  // A quit event belongs to no window, so there is no window id to fill in.
  SDL_Event e{};
  e.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  pumpEvents(*session_, *window_);
  EXPECT_TRUE(session_->log().contains("fixture: deactivated"));
  EXPECT_TRUE(session_->quit());
}

TEST_F(WindowEvents, AClickInTheWindowTapsWhatLiesThere) {
  Point centre = session_->stage().find("btn").bounds().centre();
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window_->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(centre.x);  // the window is 800x480: one unit a pixel
    e.button.y = static_cast<int>(centre.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  pumpEvents(*session_, *window_);
  // The test moves the session's clock itself instead of waiting, then reads the label the lamp
  // has reached.
  session_->clock().advance(600);
  EXPECT_EQ(session_->stage().find("lamp").currentLabel(), "on");
}

}  // namespace
}  // namespace latchkey
