#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/level_controller.h"
#include "app/main_class.h"
#include "engine/level_data.h"
#include "engine/puzzle_host.h"
#include "engine/room_state.h"
#include "platform/local_store.h"
#include "platform/network_service.h"
#include "runtime/overlay_cues.h"

namespace latchkey {

// What a room needs besides the shell.
struct RoomServices {
  StoreService& stores;
  NetworkService& network;
  // Puzzle kinds by the number a story's face step names; may be empty.
  std::map<int, std::shared_ptr<PuzzleFace>> puzzles;
};

// The room engine: one level controller (Level1, Level2, Level3), run entirely from its level's
// tables and the names of its level clip's children.
class Room : public LevelController {
 public:
  Room(const LevelData& level, ClipRef levelClip, MainClass& shell, RoomServices services);
  ~Room() override;

  const LevelData& level() const { return level_; }
  RoomState& state() { return st_; }
  const RoomState& state() const { return st_; }
  ClipRef levelClip() const { return clip_; }
  MainClass& shell() { return shell_; }
  Scheduler& clock() { return clock_; }
  Stage& stage() { return stage_; }
  std::string className() const { return level_.className; }

  // Lifecycle.
  void CLIP_PROCESS_FUN();
  void CLIP_PLAY_FUN();
  void Play_level_Fun();
  void LOADBTN_Fun();
  void INIT_FUN();
  void gametimer();
  void timerFun();
  void REMOVE_LIST() override;
  void FINAL_PAGE_FUN() override;
  void NextLevelFun();
  void AGAINBTN_FUN();

  // Scenes.
  void CLIP_FUN(int k);  // CLIP_1_FUN … CLIP_6_FUN
  void BTN_PROCESS_FUN();
  void BTN_PROC_ARR(int num);
  void BTN_VISIBLE_FUN();
  // How long the Down arrow takes to fade out after a close-up closes; meanwhile it still takes
  // the taps on its place, and they do nothing.
  static constexpr Millis kDownFadeMs = 700;
  void DisabledFunc();
  void EnabledFunc();

  // Zoom views.
  void ZOOM_CALL_FUN(ClipRef sceneClip, int first, int last);
  void ZOOM_CHECK_FUN(int n);
  void ZOOM_PRESS_FUN(ClipRef view);
  void ZOOM_RE_SET_FUN();
  void DOWN_SET_FUN();
  void ZOOM_SHOTS_FUN(int k);
  void Z_FUN(int n);
  void Z_CLIP_FUN_1(int n);  // zoom view "a1": the closed look by the flags
  void Z_CLIP_FUN_2(int n);  // "a2": the close-up; binds the inner clip
  void Z_CLIP_FUN_LOOK(int n, const std::string& label);  // "a3", "a4", …: a closed look
  void Z_CLIP_SUB_FUN(int n, std::size_t k);              // the inner clip's k-th label
  void Z_CLIP_PROP_FUN(int n, std::size_t k);             // a scene prop's k-th label
  void Z_CLIP_door_FUN(int n, int k);                     // the door clip's "a1" to "a4"

  // Items.
  void SINGLE_OBJECT_PROC_FUN(ClipRef holder, const std::vector<int>& items);
  void S_CLIP_FUN(ClipRef item);
  void zoomfun1();
  void OBJ_ARRANGE_FUN();
  void OBJECT_INIT_FUN();
  void OBJECT_PROC_FUN();
  void SCROLL_FUN();
  void Up_Arr_FUN();
  void Down_Arr_FUN();
  void OBJECT_DRAG_FUN();
  void PAN_DOWN_FUN(ClipRef item);
  void PAN_ENTER_FUN();
  void PAN_UP_FUN();
  void OBJECT_SPLICE_FUN(int n);
  void MC_HIT_FUN();
  void IW_HIT_FUN();
  void HINT_SAW_LONG_SHOT_HIT_FUN();

  // Inner window.
  void IN_WIN_PAN_FUN();
  void IN_WIN_FUN(int s);
  void IN_WIN_SUB_FUN(int s, std::size_t k);
  void CLOSE_BTN_FUN();
  void IN_WIN_OBJ_FUN();

  // Save, load, reset.
  void SAVE_FUN() override;
  bool LOAD_FUN();
  void GAME_RESET_FUN();

  // Hint, home, connectivity.
  void HINT_HOME_FUN();
  void HINT_CLICK_FUN();
  void HOME_CLICK_FUN();
  void HOME_YES_FUN();
  void HOME_NO_FUN();
  void INTERNETCHECKFUN();
  void okBtnFun();
  void isConnectionOn();
  void onNetwork_ChangeHandler() { isConnectionOn(); }

  // The live fields the story steps and puzzles read and write.
  ClipRef GME_CLIP, DOWN_CLIP, GME_PAN_CLIP, GME_CAL_CLIP, GME_IW_CLIP, Z_IN_WIN_CLIP,
      GME_DRAG_CLIP;
  std::array<ClipRef, 5> GME_VIS_BTNARR;
  bool PAN_PRESSED = false;
  bool GME_IN_WIN_PRESSED = false;
  int GME_IN_WIN_NUM = 0;
  bool hasWifi = false;
  bool hasMobile = false;
  std::map<int, ClipRef> Z_CLIP;  // Z_<n>_CLIP: the view found on the last scene entry

  // What a drop of item n would use now: the first target of its row that passes every test,
  // the clip that plays on, and its drop area; with `overlapping`, only where the dragged
  // picture lies over that area.
  struct Acceptance {
    const UseTarget* target = nullptr;
    ClipRef place;
    ClipRef area;
  };
  Acceptance accepting(int n, bool overlapping) const;

  // Cues for the player, drawn above the stage (room_cues.cpp); shown only in the room view.
  bool inScene() const;
  bool underDialog() const;
  std::string caption() const;
  // Which wall the view shows, while a plain scene is on screen.
  WallSign wallSign() const;
  // Where the panel shows an item that opens when pressed (it owns an inner-window state).
  std::vector<Point> opensInPanel() const;
  // Where the panel shows an item that has been used but is needed again elsewhere.
  std::vector<AgainBadge> againInPanel() const;
  bool neededAgain(int n) const;
  RoomCues cues() const {
    return {caption(), outlines(), wallSign(), opensInPanel(), againInPanel()};
  }
  // Outlines to draw now: everything live while the reveal is on, the accepting drop area under
  // a dragged item.
  std::vector<Outline> outlines() const;
  // Every spot of the current view that a tap or a drop would use now.
  std::vector<Outline> liveSpots() const;
  bool revealing() const { return revealHeld_ || revealTimed_; }
  void holdReveal(bool down);  // the reveal key, held
  void EYE_BTN_FUN();          // the eye button: a reveal for a moment
  // The pointer moved over the stage without a press: a panel item under it shows its name.
  void hover(Point stagePoint);

  // Runs the steps of one label of `clip` (a close-up's inner clip, a state's child, a prop).
  void runSteps(ClipRef clip, const LabelSteps& label);
  // Makes `c` a button whose tap (keyed by `name`) runs `fn`; rebinding adds nothing.
  void arm(ClipRef c, const std::string& name, std::function<void(const PointerEvent&)> fn);
  void disarm(ClipRef c, const std::string& name);

 private:
  ClipRef sceneClip(int k) const;
  ClipRef child(std::string_view path) const { return clip_.find(path); }
  ClipRef panelItem(int n) const;
  std::optional<Point> shownInPanel(int n) const;
  Point pointerInLevel() const;
  bool innerEmpty() const;
  void startTimers();
  void showScore();
  void showTime();
  void stopTimers();
  bool counting() const;
  void clearStore();
  void useItem(ClipRef md, int n, std::size_t targets);
  void useOnPlace();
  // A drop that used nothing: the item goes back; over a spot of the view it shakes and sounds.
  void missed(ClipRef md, int n);
  bool overSpot();
  void shake(ClipRef md, std::size_t step, Point home);
  int panelItemAt(Point stagePoint) const;
  void showCaption(int n);
  void setHovered(int n);
  void fadeDown();
  void endDownFade();
  void lingerCaption();
  void keepAside(const std::string& why);
  void saveWhileInactive();

  const LevelData& level_;
  ClipRef clip_;
  MainClass& shell_;
  RoomServices sv_;
  LocalStore& store_;
  RoomState st_;
  Scheduler& clock_;
  Stage& stage_;
  TimerId scoreTimer_, countdownTimer_;
  int dragItem_ = 0;
  int offlinePause_ = 0;
  std::optional<RoomState> saved_;  // what the store was last given, if it holds a record  //
                                    // counts the offline pauses begun, so a delay knows its own
  std::string caption_;
  int pressedItem_ = 0, hoveredItem_ = 0;
  std::uint64_t captionShown_ = 0, revealShown_ = 0;
  bool revealHeld_ = false, revealTimed_ = false;
  // When each item's "needed again" mark first showed, for its glint; a cue read, not state.
  mutable std::map<int, Millis> againSince_;
};

}  // namespace latchkey
