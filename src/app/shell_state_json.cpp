/*
 * Turns the shell's state record into a JSON object with one entry per field, under the field's
 * own name. The flags, the number and the strings are copied as they are, while the references to
 * controllers and clips become text or null. The record is only read, so a dump can't change what
 * the shell does next.
 */
#include "app/shell_state_json.h"

#include "app/level_controller.h"

namespace latchkey {

nlohmann::json toJson(const ShellState& s) {
  // Looks only at whether the slot is filled: the name comes from the slot, not from the
  // controller in it.
  auto level = [](const std::unique_ptr<LevelController>& c, const char* name) -> nlohmann::json {
    return c ? nlohmann::json(name) : nlohmann::json(nullptr);
  };
  // The library makes an object of a braced list only if every element is a pair that starts with
  // a string; one entry of another shape would turn the whole result into an array.
  return {
      {"LEVEL_NUM", s.LEVEL_NUM},
      {"onLoaderStart", s.onLoaderStart},
      {"isBackground", s.isBackground},
      {"BackPressed", s.BackPressed},
      {"GAME_DEACTIVE", s.GAME_DEACTIVE},
      {"OnLoaderComplete", s.OnLoaderComplete},
      {"LoadOnce", s.LoadOnce},
      {"OnAdComplete", s.OnAdComplete},
      {"addisposed", s.addisposed},
      {"ExitAdShow", s.ExitAdShow},
      {"FinalAdShow", s.FinalAdShow},
      {"adIsshowed", s.adIsshowed},
      {"LevelCompletbg", s.LevelCompletbg},
      {"GAME_ONCE", s.GAME_ONCE},
      {"GAME_STARTED", s.GAME_STARTED},
      {"HOME_PRESSED", s.HOME_PRESSED},
      {"HINT_PRESSED", s.HINT_PRESSED},
      {"gameInterPause", s.gameInterPause},
      {"LevelAdShow", s.LevelAdShow},
      {"LevelAdShow2", s.LevelAdShow2},
      {"LevelAdShow3", s.LevelAdShow3},
      {"Obj1", level(s.Obj1, "Level1")},
      {"Obj2", level(s.Obj2, "Level2")},
      {"Obj3", level(s.Obj3, "Level3")},
      {"ADS_SUBCLIP",
       s.ADS_SUBCLIP ? nlohmann::json(s.ADS_SUBCLIP.path()) : nlohmann::json(nullptr)},
      {"WalkIdArr", s.WalkIdArr},
  };
}

}  // namespace latchkey
