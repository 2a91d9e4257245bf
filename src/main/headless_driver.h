/*
 * Adapts a running session to the interface that scripts are run against. Most calls are handed
 * straight to the session, so a script meets the same rules as a player, and the link checks read
 * the recorder that stands in for a browser. The driver adds no state of its own.
 */
#pragma once

#include "main/game_session.h"
#include "main/script/script_driver.h"
#include "platform/recording_links.h"

namespace latchkey {

// Lets a script drive a headless session: the pointer goes through the adverts and the stage as
// the window's would, keys and the lifecycle through the application events.
class HeadlessDriver : public script::Driver {
 public:
  // Neither argument is owned. The session must outlive the driver, and so must the recorder.
  HeadlessDriver(GameSession& session, const RecordingLinks& links) : s_(session), links_(links) {}

  Stage& stage() override { return s_.stage(); }
  Scheduler& clock() override { return s_.clock(); }
  const DebugLog& log() const override { return s_.log(); }
  ClipRef levelClip() override { return s_.levelClip(); }
  // Goes to the session rather than to stage(), so that an advert can take the press first and the
  // release follows it.
  void pointerDown(Point p) override { s_.pointerDown(p); }
  void pointerMove(Point p) override { s_.pointerMove(p); }
  void pointerUp(Point p) override { s_.pointerUp(p); }
  Point pointer() override { return s_.pointer(); }
  void key(std::string_view which) override;
  void lifecycle(bool active) override;
  void network(bool on) override;
  // Closes the advert directly, without a press on its close button.
  void closeFullScreenAd() override { s_.ads().closeFullScreen(); }
  nlohmann::json dump() override { return s_.dump(); }
  bool screenshot(const std::string& file, int width, int height) override {
    return s_.screenshot(file, width, height);
  }
  std::optional<nlohmann::json> state(std::string_view name) override { return s_.state(name); }
  std::optional<int> flag(int number) override { return s_.flag(number); }
  std::optional<std::vector<int>> inventory() override { return s_.inventory(); }
  std::optional<std::size_t> storeSize(std::string_view name) override;
  bool opened(std::string_view url) const override { return links_.wasOpened(url); }
  bool openedPage(std::string_view page) const override;
  std::optional<bool> adShown(std::string_view kind) const override;
  bool quit() const override { return s_.quit(); }
  void revealKey(bool down) override { s_.revealKey(down); }
  std::optional<std::string> caption() override;
  std::optional<std::vector<Outline>> outlines() override;
  // Asks about the point of the last press, move or release, which the session keeps.
  bool hand() override { return s_.wantsHand(s_.pointer()); }

 private:
  GameSession& s_;
  const RecordingLinks& links_;
};

}  // namespace latchkey
