#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip_ref.h"
#include "runtime/debug_log.h"
#include "runtime/overlay_cues.h"
#include "runtime/scheduler.h"
#include "runtime/stage.h"

namespace latchkey::script {

// What a script drives: the running game and its services, as the headless executable wires
// them. The stage gets the pointer; the rest answers checks or plays the part of the platform.
class Driver {
 public:
  virtual ~Driver() = default;

  virtual Stage& stage() = 0;
  virtual Scheduler& clock() = 0;
  virtual const DebugLog& log() const = 0;
  // The live level's clip, for "@level/..." paths; an empty ref when no level runs.
  virtual ClipRef levelClip() = 0;

  // Pointer input as the window would deliver it; adverts drawn above the stage may take it.
  virtual void pointerDown(Point p) { stage().pointerDown(p); }
  virtual void pointerMove(Point p) { stage().pointerMove(p); }
  virtual void pointerUp(Point p) { stage().pointerUp(p); }
  virtual Point pointer() { return stage().pointer(); }

  virtual void key(std::string_view which) = 0;  // "back", "menu", "search"
  virtual void revealKey(bool down) = 0;         // Space held down or let go
  virtual void lifecycle(bool active) = 0;
  virtual void network(bool on) = 0;
  virtual void closeFullScreenAd() = 0;
  virtual nlohmann::json dump() = 0;
  // A PNG of what a window of that pixel size would show.
  virtual bool screenshot(const std::string& file, int width, int height) = 0;

  // Answers for checks. nullopt means "not there" (no live level, unknown name).
  virtual std::optional<nlohmann::json> state(std::string_view name) = 0;
  virtual std::optional<int> flag(int number) = 0;
  virtual std::optional<std::vector<int>> inventory() = 0;
  virtual std::optional<std::size_t> storeSize(std::string_view name) = 0;
  virtual bool opened(std::string_view url) const = 0;
  // Whether a file:// link was opened to an existing page of the game's own whose path ends in
  // `page` ("hints/room1.html").
  virtual bool openedPage(std::string_view page) const = 0;
  // Whether an advert of that kind is on screen; nullopt for a kind the ad network lacks.
  virtual std::optional<bool> adShown(std::string_view kind) const = 0;
  virtual bool quit() const = 0;
  // The caption over the room ("" when none); nullopt when no level runs.
  virtual std::optional<std::string> caption() = 0;
  // What is outlined now; nullopt when no level runs.
  virtual std::optional<std::vector<Outline>> outlines() = 0;
  // Whether the pointer where it is now would show the hand.
  virtual bool hand() = 0;
};

}  // namespace latchkey::script
