// The hint and home buttons, the home dialog and the offline pause.
#include "engine/room.h"

namespace latchkey {

void Room::HINT_HOME_FUN() {
  arm(child("HOME_BTN"), "HOME_CLICK_FUN", [this](const PointerEvent&) { HOME_CLICK_FUN(); });
  arm(child("HomeMc/hmeYesBtn"), "HOME_YES_FUN", [this](const PointerEvent&) { HOME_YES_FUN(); });
  arm(child("HomeMc/hmeNoBtn"), "HOME_NO_FUN", [this](const PointerEvent&) { HOME_NO_FUN(); });
  arm(child("HINT_BTN"), "HINT_CLICK_FUN", [this](const PointerEvent&) { HINT_CLICK_FUN(); });
  arm(child("EYE_BTN"), "EYE_BTN_FUN", [this](const PointerEvent&) { EYE_BTN_FUN(); });
  INTERNETCHECKFUN();
  isConnectionOn();
}

void Room::HINT_CLICK_FUN() {
  shell_.playSound("Button");
  shell_.state().HINT_PRESSED = true;
  shell_.HINT_CHECK_FUN();
  child("watch_vid").setVisible(false);
}

void Room::HOME_CLICK_FUN() {
  shell_.playSound("Button");
  shell_.state().HOME_PRESSED = true;
  child("HomeMc").setVisible(true);
}

void Room::HOME_NO_FUN() {
  shell_.playSound("Button");
  shell_.state().HOME_PRESSED = false;
  child("HomeMc").setVisible(false);
}

void Room::HOME_YES_FUN() {
  shell_.playSound("Button");
  SAVE_FUN();
  child("HomeMc").setVisible(false);
  MainClass& shell = shell_;
  shell.dropLevel(level_.number);  // this controller ends here; nothing of it runs again
  shell.state().HOME_PRESSED = false;
  shell.state().GAME_STARTED = false;
  shell.root().gotoAndStop("a4");
}

void Room::INTERNETCHECKFUN() {
  child("popUp").setVisible(false);
  arm(child("popUp/okBtn"), "okBtnFun", [this](const PointerEvent&) { okBtnFun(); });
  sv_.network.onChange(token(), "onNetwork_ChangeHandler", [this] { onNetwork_ChangeHandler(); });
}

void Room::okBtnFun() {
  shell_.playSound("Button");
  shell_.quitApp();
}

void Room::isConnectionOn() {
  for (const auto& i : sv_.network.interfaces()) {
    if (i.active) {
      hasWifi = true;
      break;
    }
    hasWifi = false;
    hasMobile = false;
  }
  ShellState& s = shell_.state();
  if (hasWifi || hasMobile) {
    child("popUp").setVisible(false);
    if (s.gameInterPause) {
      s.gameInterPause = false;
      shell_.adverts().destroyAd();
      shell_.adverts().banner_new();
    }
    return;
  }
  if (clip_.currentFrame() < 2) return;
  if (!s.gameInterPause) ++offlinePause_;
  s.gameInterPause = true;
  // The delay is never cancelled: when the network came back meanwhile (and perhaps dropped
  // again since) it belongs to a pause that is over, and its pop-up, whose button quits without
  // saving, would stand over running play.
  clock_.after(1000, token(), [this, pause = offlinePause_] {
    if (!shell_.state().gameInterPause || pause != offlinePause_) return;
    shell_.stopAllSounds();
    child("popUp").setVisible(true);
  });
}

}  // namespace latchkey
