#pragma once

#include <array>
#include <memory>
#include <string>

#include "runtime/clip_ref.h"

namespace latchkey {

class LevelController;

// The shell's in-memory flags and references. Nothing of it is saved: every start of the app
// begins here again (levels 2 and 3 locked, no banner yet).
struct ShellState {
  int LEVEL_NUM = 0;              // chosen level 1 to 3; 0 before the first choice
  bool onLoaderStart = false;     // the loader has passed its "a3": keys open the exit dialog
  bool isBackground = false;      // the exit dialog is open
  bool BackPressed = false;       // a key asked for the exit dialog, not yet answered
  bool GAME_DEACTIVE = false;     // the app is in the background
  bool OnLoaderComplete = false;  // deactivation paused the loader clip
  bool LoadOnce = false;          // the exit dialog paused the loader clip
  bool OnAdComplete = false;      // an interstitial was shown or disposed: preload a fresh one
  bool addisposed = false;        // the interstitial was disposed: preload a fresh one
  bool ExitAdShow = false;   // the exit interstitial was requested; its follow-up opens the dialog
  bool FinalAdShow = false;  // the end-of-level advert clip is running
  bool adIsshowed = false;   // the end-of-level advert of this level has finished
  bool LevelCompletbg = false;  // an exit door has opened since start-up; never cleared
  bool GAME_ONCE = false;       // the banner has been created
  bool GAME_STARTED = false;    // a level is being played
  bool HOME_PRESSED = false;    // the level's home dialog is open
  bool HINT_PRESSED = false;    // the hint was tapped and its link not yet opened
  bool gameInterPause = false;  // play paused: no active network interface
  bool LevelAdShow = false;     // a rewarded video is on screen
  bool LevelAdShow2 = false;    // level 2 unlocked until the app quits
  bool LevelAdShow3 = false;    // level 3 unlocked until the app quits
  std::unique_ptr<LevelController> Obj1, Obj2, Obj3;  // the live level controller, or none
  ClipRef ADS_SUBCLIP;                                // `ins` of `nMc`, once bound
  std::array<std::string, 4> WalkIdArr;               // walkthrough link per level; entry 0 empty
};

}  // namespace latchkey
