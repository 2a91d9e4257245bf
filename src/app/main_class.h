#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "ads/advert_controller.h"
#include "app/level_controller.h"
#include "app/save_notice.h"
#include "app/shell_state.h"
#include "platform/ad_network.h"
#include "platform/app_events.h"
#include "platform/link_service.h"
#include "platform/sound_service.h"
#include "platform/system.h"
#include "runtime/stage.h"

namespace latchkey {

class MainClass;

// Makes the level controller of level n (1 to 3) for its level clip; may yield none.
using LevelFactory =
    std::function<std::unique_ptr<LevelController>(int level, ClipRef levelClip, MainClass& shell)>;

// The services the shell works through.
struct ShellServices {
  Stage& stage;
  DebugLog& log;
  SoundService& sound;
  LinkService& links;
  AppEvents& events;
  System& system;
  AdNetwork* ads;               // null: no advertising extension
  std::filesystem::path pages;  // the game's own pages: walkthroughs, privacy
};

// The controller of the app's root clip: its five screens, the level select with its unlock,
// the game screen host, the exit dialog and the reactions to keys and the lifecycle.
class MainClass {
 public:
  MainClass(ShellServices services, ClipRef root, LevelFactory levels);
  ~MainClass();
  MainClass(const MainClass&) = delete;
  MainClass& operator=(const MainClass&) = delete;

  // Start-up, once the root clip is on the display.
  void StageInit();

  ShellState& state() { return s_; }
  const ShellState& state() const { return s_; }
  ClipRef root() const { return root_; }
  AdvertController& adverts() { return ads_; }
  Scheduler& clock() { return sv_.stage.scheduler(); }
  DebugLog& log() { return sv_.log; }
  OwnerToken token() const { return life_.token(); }

  // The live level controller (the one of Obj1 to Obj3 that is held), or null.
  LevelController* liveLevel() const;
  LevelController* levelFor(int n) const;
  // Drops Obj<n>: the controller's lifetime ends now; it is freed once the current call stack
  // has unwound, since the controller may be the one asking.
  void dropLevel(int n);

  // Start-up and screens.
  void GAME_START_FUN();
  void MAIN_LOADER_FUN();
  void loader_FUN1();
  void loader_FUN2();
  void loader_FUN3();
  void loader_FUN4();
  void loader_FUN5();
  void PlayGoFun();
  void PLAY_PAGE_FUN();
  void PLAY_FUN();
  void rateBtnFun();
  void INSTRUCTION_PAGE_FUN();
  void PrivacyBtnFun();
  void nextBtnFun();
  void playSound(std::string_view name);
  void Main_DisabledFunc();
  void Main_EnabledFunc();

  // Level select.
  void LEVEL_SELECT_PAGE_FUN();
  void on_rft();
  void on_lft();
  void SELECT_LEVEL();
  void Ad_Show_Func();
  void Yes_Tween();
  void No_Tween();
  void Level_next();

  // Game screen host.
  void GAME_PROCESS_FUN();
  void LOADPANCLIP_1();
  void LOADPANCLIP_2();
  void LOADPANCLIP_3();
  void LOADPANCLIP_4();
  void GAMELEVEL_START_FUN();
  void LEVEL_1_FUN() { startLevel(1); }
  void LEVEL_2_FUN() { startLevel(2); }
  void LEVEL_3_FUN() { startLevel(3); }
  void GAME_AD_FUN();
  void ADSCLIP_1();
  void ADSCLIP_2();
  void ADS_SUBCLIP_1();
  void ADS_SUBCLIP_2();
  void ADS_SUBCLIP_3();
  void ADS_SUBCLIP_4();
  void FinalPlayGoFun();

  // For the level controllers.
  void HINT_CHECK_FUN();
  // How a level's save went; a failure is told to the player once (SaveNotice).
  void saveResult(SaveFault fault) { notice_.saved(fault); }
  void stopAllSounds() { sv_.sound.stopAll(); }
  void quitApp() { sv_.system.quit(); }
  Stage& stage() { return sv_.stage; }
  // Something of the shell stands over the game screen: the exit dialog, the loading doors,
  // the end-of-level advert.
  bool coversLevel() const;

  // Lifecycle, keys and the exit dialog.
  void handleActivate();
  void handleDeactivate();
  void onResume();
  void handleKeys(HardwareKey key, KeyEvent& event);
  void ExitAdFun();
  void ETween1();
  void ETween2();
  void ETween3();

 private:
  ClipRef child(std::string_view path) const { return root_.find(path); }
  bool onScreen(std::string_view label) const { return root_.currentLabel() == label; }
  // Makes `c` a button whose tap runs `fn`, keyed by `name` so that rebinding adds nothing.
  void button(ClipRef c, std::string name, void (MainClass::*fn)());
  void unbind(ClipRef c, std::string_view name);
  void showCardLook(int level);
  void startLevel(int n);
  void endOfLevelAdvert();
  std::unique_ptr<LevelController>& obj(int n);
  void saveLive();

  ShellServices sv_;
  ClipRef root_;
  LevelFactory levels_;
  ShellState s_;
  Lifetime life_;
  AdvertController ads_;
  SaveNotice notice_;
  std::vector<std::unique_ptr<LevelController>> retired_;
};

}  // namespace latchkey
