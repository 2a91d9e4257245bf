/*
 * Builds the list of what the shell needs from its root symbol, which the art check compares with
 * the loaded art. Label rows come first, then least frame counts, then children that must exist,
 * and every row names the same root symbol. Nothing here touches a live clip, so a name changed in
 * the shell's code has to be changed here by hand as well.
 */
#include "app/shell_art.h"

#include <string>

namespace latchkey {

std::vector<ArtRequirement> shellArtRequirements() {
  const std::string root(kShellRootSymbol);
  const std::string why = "the shell";
  std::vector<ArtRequirement> r;
  // Adds one row per label: `labels("nMc", {"a1", "a2"})` gives two rows, both with the path
  // "nMc". The empty path stands for the root clip itself.
  auto labels = [&](std::string path, std::initializer_list<const char*> names) {
    for (const char* l : names) r.push_back({root, ArtRequirement::Label, l, 0, why, path});
  };
  labels("", {"a1", "a2", "a3", "a4", "a5"});
  labels("mainloadmc", {"a1", "a2", "a3", "a4", "a5"});
  labels("Loadpan_mc", {"a1", "a2", "a3", "a4"});
  labels("StartGameMc", {"a1", "a2", "a3"});
  labels("nMc", {"a1", "a2"});
  labels("nMc/ins", {"a1", "a2", "a3", "a4"});
  // Deactivation pauses the loading pan only within its frames 2 to 75.
  r.push_back({root, ArtRequirement::MinFrames, "", 75, why, "Loadpan_mc"});
  r.push_back({root, ArtRequirement::MinFrames, "", 3, why, "Mc"});
  for (const char* card : {"Mc/L1", "Mc/L2", "Mc/L3"})
    r.push_back({root, ArtRequirement::MinFrames, "", 2, why + ": open and locked looks", card});
  // Here the whole path, such as "Mc/L1", goes in the name slot and the path slot stays empty, the
  // reverse of the frame rows above.
  for (const char* c : {"mainloadmc",
                        "play_btn",
                        "rateBtn",
                        "PrivacyClip",
                        "next_btns",
                        "Mc/L1",
                        "Mc/L2",
                        "Mc/L3",
                        "lft",
                        "rft",
                        "level_ad/levelYes",
                        "level_ad/levelNo",
                        "Loadpan_mc",
                        "StartGameMc/MainGameMc1",
                        "StartGameMc/MainGameMc2",
                        "StartGameMc/MainGameMc3",
                        "nMc/ins",
                        "ext_level/exYes",
                        "ext_level/exNo",
                        "ext_level/exitTxt",
                        "ext_level/exitNoteTxt",
                        "saveNotice/noticeTxt"})
    r.push_back({root, ArtRequirement::Child, c, 0, why, ""});
  return r;
}

}  // namespace latchkey
