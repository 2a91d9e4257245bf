/*
 * Turns a room's tables into the list of clip children, frame labels and frame counts that its
 * level clip must have. The walk starts with the fixed pages and controls, then gathers which
 * close-ups and inner-window states receive drops, and uses those two sets while going through the
 * scenes and then the states. Paths grow by joining child names with slashes from the level clip
 * down. Everything passes through one collector, which keeps first-seen order.
 */
#include "engine/room_art.h"

#include <set>

namespace latchkey {

namespace {

std::string num(int n) { return std::to_string(n); }

// Collects requirements once each, with the room named in every message.
class Needs {
 public:
  Needs(std::string symbol, std::string why) : symbol_(std::move(symbol)), why_(std::move(why)) {}

  void child(const std::string& path) { add({symbol_, ArtRequirement::Child, path, 0, why_, ""}); }
  // An empty path means the level clip itself, which needs no child entry; for other paths the
  // clip is required along with its label.
  void label(const std::string& path, const std::string& label) {
    if (!path.empty()) child(path);
    add({symbol_, ArtRequirement::Label, label, 0, why_, path});
  }
  void frames(const std::string& path, int n) {
    child(path);
    add({symbol_, ArtRequirement::MinFrames, "", n, why_, path});
  }
  // The children a story's steps reach below `clip`.
  void story(const std::string& clip, const Story& story) {
    // An offer of items 4 and 7 below `clip` asks for `clip`/obj4_0 and `clip`/obj7_0; step kinds
    // not tested here add nothing.
    for (const LabelSteps& l : story) {
      label(clip, l.label);
      for (const Step& s : l.steps) {
        if (s.what == Step::Do::ArmTap || s.what == Step::Do::ArmDeeper) child(clip + "/clickmc");
        if (s.what == Step::Do::Offer)
          for (int k : s.items) child(clip + "/obj" + num(k) + "_0");
        if (s.what == Step::Do::ShowIf) child(clip + "/" + s.label);
        if (s.what == Step::Do::SetPictures)
          for (auto [k, f] : s.pairs) child(clip + "/s_" + num(k));
      }
    }
  }
  // Moves the list out while the seen keys stay, so call it once, after the last requirement.
  std::vector<ArtRequirement> take() { return std::move(out_); }

 private:
  // Neither the frame count nor the reason is part of the key, so the first entry for a place
  // wins.
  void add(ArtRequirement r) {
    std::string key = std::to_string(r.kind) + "|" + r.path + "|" + r.name;
    if (seen_.insert(key).second) out_.push_back(std::move(r));
  }
  std::string symbol_, why_;
  std::set<std::string> seen_;
  std::vector<ArtRequirement> out_;
};

}  // namespace

std::string levelClipSymbol(int level) { return "level" + num(level) + "_clip"; }

std::vector<ArtRequirement> roomArtRequirements(const LevelData& d) {
  Needs need(levelClipSymbol(d.number), "room " + num(d.number));
  need.label("", "PLAYPAGE");
  need.label("", "FinalPage");
  for (const char* c :
       {"Play_level",       "rateBtn",         "RightBtn",        "LeftBtn",   "UpBtn",
        "DownBtn",          "PAN_MC/Up_Arr",   "PAN_MC/Down_Arr", "CloseBtn",  "Scoretxt",
        "TimeTxt",          "watch_vid",       "HOME_BTN",        "HINT_BTN",  "EYE_BTN",
        "HomeMc/hmeYesBtn", "HomeMc/hmeNoBtn", "popUp/okBtn",     "total_txt", "again_btn",
        "NextLevel"})
    need.child(c);
  need.frames("LOADBTN", 2);
  need.frames("called", d.items);
  // The two panel series are numbered differently: with 3 items they are md1 to md3, but nn0 to
  // nn2.
  for (int n = 1; n <= d.items; ++n) need.child("PAN_MC/CONT_MC/md" + num(n));
  for (int k = 0; k < d.items; ++k) need.child("PAN_MC/CONT_MC/nn" + num(k));

  // Where each item is dropped: the close-ups and inner-window states that need a drop area.
  std::set<int> zoomTargets, stateTargets;
  for (const ItemRow& row : d.rows)
    for (const UseTarget& t : row.targets) {
      // `where` is a close-up number or a state number depending on the row's kind, so the two
      // must not share a set.
      if (row.kind == UseKind::Zoom || row.kind == UseKind::Set) zoomTargets.insert(t.where);
      if (row.kind == UseKind::InnerWindow) stateTargets.insert(t.where);
    }

  // Scenes count from 1, so slot 0 of the table is not read.
  for (int k = 1; k <= d.sceneCount(); ++k) {
    const SceneDef& scene = d.scenes[static_cast<std::size_t>(k)];
    need.label("", scene.label);
    need.child(scene.clip);
    for (int item : scene.items) need.child(scene.clip + "/obj" + num(item) + "_0");
    for (int n : scene.bound) {
      const std::string view = scene.clip + "/m" + num(n);
      const ZoomStory* z = d.zoomStory(n);
      need.label(view, "a1");
      // A bound view outside the scene's first to last range needs only "a1": with a range of 3 to
      // 5, view 7 skips "a2".
      if (n >= scene.first && n <= scene.last) need.label(view, "a2");
      if (!z) continue;
      // The closed looks sit either on the view itself or on its _2 child; the look items follow
      // them, but the set pictures stay on the view.
      const std::string looks = z->lookChild ? view + "/m" + num(n) + "_2" : view;
      for (const LookRule& look : z->looks) need.label(looks, look.label);
      if (z->lookChild) need.label(looks, "a1");
      for (int item : z->lookItems) need.child(looks + "/obj" + num(item) + "_0");
      for (auto [item, flag] : z->lookSetPictures) need.child(view + "/s_" + num(item));
      const std::string inner = view + "/m" + num(n) + "_1";
      need.story(inner, z->inner);
      need.story(view, z->prop);
      if (zoomTargets.count(n)) need.child(inner + "/hitMc");
      if (z->door) {
        const std::string look = view + "/m" + num(n) + "_2";
        need.label(look, "a1");
        need.label(look, "a2");
        for (const char* l : {"a1", "a2", "a3", "a4"}) need.label(look + "/door", l);
        if (z->door->handleFlag) need.child(look + "/handle");
      }
    }
  }

  for (int s = 1; s <= d.stateCount(); ++s) {
    need.label("IN_WIN_PAN", "a" + num(s));
    const std::string state = "IN_WIN_PAN/in_" + num(s);
    if (const InnerWindowStory* story = d.innerStory(s)) need.story(state, story->steps);
    if (stateTargets.count(s)) need.child(state + "/hitMc");
  }
  if (d.stateCount() > 0) need.label("IN_WIN_PAN", "empty");
  return need.take();
}

}  // namespace latchkey
