/*
 * Plays random events against a live game and keeps each episode as a script that can be played
 * again. runMonkey picks a starting point, then loops: EventMaker::next looks at the game's
 * present state and returns the lines of one event, and Player::line carries them out and hands
 * back a fault or nothing. Player owns the game, its data folder and the online and active flags,
 * which EventMaker reads to choose its toggles. An episode line has to start a game before other
 * lines have any effect.
 */
#include "tools/monkey/monkey.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "tools/monkey/minimise.h"

namespace latchkey::tools {

namespace {

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The rounded text is both stored and played, so a replay aims at the same point as the run did:
// 12.34 is "12.3" in both.
std::string fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Everything a player could aim at: visible clips that take the pointer.
void tappables(ClipRef c, std::vector<ClipRef>& out) {
  // A hidden or pointer-disabled clip ends the walk here, so its children are not offered as
  // targets either.
  if (!c.visible() || !c.pointerEnabled()) return;
  if (c.isButton() || c.listens(PointerType::Tap) || c.listens(PointerType::Press))
    out.push_back(c);
  for (const ClipRef& k : c.children()) tappables(k, out);
}

}  // namespace

Player::~Player() {
  // The game goes before the folder it was started on; data_ is still empty if no episode was ever
  // played.
  run_.reset();
  std::error_code ec;
  if (!data_.empty()) std::filesystem::remove_all(data_, ec);
}

// Callers reset run_ first, so the old game is gone before a new one opens the same folder. The
// flags go back to true because a new session knows nothing of earlier "network off" or
// "deactivate" lines.
std::optional<std::string> Player::startSession() {
  std::ostringstream err;
  run_ = GameRun::start(*c_.levels, c_.assets, data_, ads_, err);
  inv_.restart();
  online_ = active_ = true;
  if (!run_) return "start: the game did not start: " + err.str();
  return std::nullopt;
}

std::optional<std::string> Player::episode(const std::string& ads) {
  run_.reset();
  std::error_code ec;
  if (!data_.empty()) std::filesystem::remove_all(data_, ec);
  data_ = c_.work / ("episode" + std::to_string(++episodes_));
  std::filesystem::create_directories(data_, ec);
  ads_ = ads;
  return startSession();
}

// With `compare`, the record is taken after deactivation, the game is started again on the same
// folder, and the record found at the title page must match it. Level 0 stands for "nothing to
// compare" (no comparison asked for, the app has quit, or no room is open), and then the new
// session is left where it starts.
std::optional<std::string> Player::restart(bool compare) {
  int level = 0;
  nlohmann::json saved;
  if (compare && run_ && !run_->session().quit()) {
    if (active_) run_->run("deactivate");
    if (run_->room() && run_->session().levelClip()) {
      level = run_->session().shell()->state().LEVEL_NUM;
      saved = run_->record();
    }
  }
  run_.reset();
  if (auto f = startSession()) return f;
  auto play = c_.plays.find(level);
  if (level == 0 || play == c_.plays.end()) return std::nullopt;
  // The playthrough's prefix is used to walk the new session to the title page; the record is read
  // there, before LOADBTN is tapped and play can change it.
  if (std::string e = run_->run(play->second.prefix(play->second.title)); !e.empty())
    return "restart: the title page of room " + std::to_string(level) + " was not reached: " + e;
  nlohmann::json loaded = run_->record();
  if (loaded.is_null()) return "record: no room after the restart";
  if (std::string d = recordDifference(saved, loaded); !d.empty())
    return "record: after a restart the title page loaded another record than the one saved: " + d;
  if (std::string e = run_->run("tap @level/LOADBTN"); !e.empty()) return "record: " + e;
  return inv_.check(*run_, online_);
}

std::optional<std::string> Player::line(const std::string& text) {
  // The prefix is 14 characters long, so "# episode ads=demo" passes on "demo". These three
  // control lines must be matched before the test below that skips whatever starts with '#'.
  if (startsWith(text, "# episode ads=")) return episode(text.substr(14));
  if (text == "# restart") return restart(true);
  if (text == "# start again") return restart(false);
  if (!run_) return std::nullopt;
  if (text.empty() || text[0] == '#') return std::nullopt;
  // The flags follow the script's own lines, so they are right in a replay too, where no
  // EventMaker is involved.
  if (text == "deactivate") active_ = false;
  if (text == "activate") active_ = true;
  if (text == "network on") online_ = true;
  if (text == "network off") online_ = false;
  // failureKind looks for this "script: " prefix and then keeps the whole message, where for an
  // invariant it keeps the kind alone.
  if (std::string e = run_->run(text); !e.empty()) return "script: " + e;
  GameSession& g = run_->session();
  screens_.insert(g.stage().root().currentLabel());
  if (Room* r = run_->room(); r && g.levelClip()) {
    scenes_[r->level().number].insert(r->state().GME_FRAME - 1);
    // A count of 0 is not recorded, so a room can have scenes and no entry in zooms_; seen()
    // allows for that.
    if (r->state().GME_TOPCOUNT) zooms_[r->level().number].insert(r->state().GME_TOPCOUNT);
  }
  if (g.ads().bannerShown()) adverts_.insert("banner");
  if (g.ads().interstitialShown()) adverts_.insert("interstitial");
  if (g.ads().rewardedShown()) adverts_.insert("rewarded video");
  return inv_.check(*run_, online_);
}

std::string Player::seen() const {
  auto join = [](const auto& set) {
    std::string s;
    for (const auto& v : set) {
      std::ostringstream o;
      o << v;
      s += (s.empty() ? "" : " ") + o.str();
    }
    return s;
  };
  std::string out = "seen: screens " + join(screens_) + "; adverts " + join(adverts_);
  for (const auto& [level, scenes] : scenes_) {
    auto z = zooms_.find(level);
    out += "; room " + std::to_string(level) + ": scenes " + join(scenes) + ", " +
           std::to_string(z == zooms_.end() ? 0 : z->second.size()) + " close-ups opened";
  }
  return out;
}

// Stops at the first fault and gives its 0-based index. A script that never starts a game is
// reported as a fault as well, since its lines would otherwise be passed over and look like a
// clean pass.
Outcome Player::play(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (auto f = line(lines[i])) return {f, i};
  if (!run_) return {"script: no line \"# episode ads=MODE\" starts a game", 0};
  return {};
}

// Picks a point in the middle 60% of the rectangle, cut to the stage: with x 100 and width 50, x
// falls between 110 and 140. If nothing is left after the cut, as with a clip off the stage or one
// without width, the nearest stage coordinate is used and no number is drawn.
std::string EventMaker::pointIn(const Rect& r) {
  auto in = [this](double lo, double hi, double limit) {
    lo = std::max(0.0, lo);
    hi = std::min(limit - 1, hi);
    if (hi <= lo) return std::clamp(lo, 0.0, limit - 1);
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  };
  double x = in(r.x + r.w * 0.2, r.right() - r.w * 0.2, Stage::kWidth);
  double y = in(r.y + r.h * 0.2, r.bottom() - r.h * 0.2, Stage::kHeight);
  return fixed(x) + " " + fixed(y);
}

// A missing game or one that has quit leaves one sensible event, so both are dealt with before the
// clips are read.
std::vector<std::string> EventMaker::next(Player& p) {
  GameRun* run = p.run();
  if (!run) return {"# episode ads=demo"};
  if (run->session().quit()) return {"# start again"};
  std::vector<ClipRef> targets;
  tappables(run->session().stage().root(), targets);
  std::vector<ClipRef> held;
  if (ClipRef level = run->session().levelClip())
    for (const ClipRef& c : targets)
      if (startsWith(c.name(), "md")) held.push_back(c);
  auto pick = [this](const std::vector<ClipRef>& from) {
    // `from` must not be empty, or size() - 1 would wrap round; aim checks that before it calls
    // pick.
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)];
  };
  auto anywhere = [this] { return pointIn({0, 0, Stage::kWidth, Stage::kHeight}); };
  auto aim = [&](const std::vector<ClipRef>& from) {
    return from.empty() ? anywhere() : pointIn(pick(from).bounds());
  };
  static const int waits[] = {16, 50, 100, 300, 700, 1000, 1500, 3000};
  // The limits below are cumulative percentages: r under 45 taps a target, 45 to 51 taps anywhere,
  // 52 to 63 drags, and so on, so changing one limit changes the share of two kinds of event.
  int r = std::uniform_int_distribution<int>(0, 99)(rng_);
  if (r < 45) return {"tapxy " + aim(targets)};
  if (r < 52) return {"tapxy " + anywhere()};
  if (r < 64) {
    // A drag prefers to begin on a clip whose name starts with "md" while a level is open. Its
    // three lines count as one event, and a fault may stop it before the release.
    int ms = std::uniform_int_distribution<int>(0, 600)(rng_);
    return {"pressxy " + aim(held.empty() ? targets : held),
            "move " + aim(targets) + " " + std::to_string(ms), "release"};
  }
  if (r < 66) return {"pressxy " + aim(targets), "wait 500", "release"};
  if (r < 82) return {"wait " + std::to_string(waits[rng_() % std::size(waits)])};
  if (r < 85) {
    static const char* keys[] = {"key back", "key menu", "key search"};
    return {keys[rng_() % 3]};
  }
  if (r < 89) return {p.active() ? "deactivate" : "activate"};
  if (r < 93) return {p.online() ? "network off" : "network on"};
  if (r < 96) return {"ad close"};
  if (r < 98) return {"# restart"};
  return {"wait 5"};
}

int runMonkey(const MonkeyConfig& config, std::uint64_t seed, long events,
              const std::filesystem::path& scriptOut, std::ostream& out) {
  struct Start {
    std::string name;
    int level = 0;
    std::size_t end = 0;
  };
  std::vector<Start> starts{{"the loader", 0, 0}};
  for (const auto& [level, play] : config.plays) {
    std::string room = "room " + std::to_string(level);
    starts.push_back({room + ", title page", level, play.title + 1});
    for (const auto& [name, at] : play.steps)
      starts.push_back({room + ", step " + name, level, at});
  }
  EventMaker maker(seed);
  Player player(config);
  std::vector<std::string> script;
  std::ofstream file;
  auto begin = std::chrono::steady_clock::now();
  long done = 0, episode = 0;
  std::string where;
  // The line is flushed to disk before it is played, so if the process dies in the middle of it,
  // the file already ends with the line that did it.
  auto keep = [&](const std::string& l) {
    script.push_back(l);
    file << l << "\n" << std::flush;
  };
  while (done < events) {
    // Start, adverts and length come from the same generator as the events, so the seed settles
    // them too.
    const Start& s = starts[maker.rng()() % starts.size()];
    std::string ads = maker.rng()() % 2 ? "demo" : "off";
    long length = std::uniform_int_distribution<long>(200, 2000)(maker.rng());
    ++episode;
    where = "episode " + std::to_string(episode) + " (" + s.name + ", adverts " + ads + ")";
    script.clear();
    // The file is emptied for each episode and so holds just the current one, which is all a
    // replay needs because an episode starts on an empty data folder.
    file = std::ofstream(scriptOut, std::ios::trunc);
    std::vector<std::string> head{"# episode ads=" + ads};
    if (s.level) {
      const Playthrough& play = config.plays.at(s.level);
      for (std::size_t i = 0; i < s.end; ++i) head.push_back(play.lines[i]);
    }
    head.push_back(kEventsBegin);
    std::optional<std::string> fault;
    for (const std::string& l : head) {
      keep(l);
      if ((fault = player.line(l))) break;
    }
    // An event that faults is still counted, as the loop's increment runs before `fault` is tested
    // again. A fault while playing `head` skips the loop altogether.
    for (long e = 0; !fault && e < length && done < events; ++e, ++done) {
      for (const std::string& l : maker.next(player)) {
        keep(l);
        if ((fault = player.line(l))) break;
      }
      if (done % 100000 == 0 && done) {
        double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        out << "monkey: " << done << " events, " << episode << " episodes, " << fixed(secs) << " s"
            << std::endl;
      }
    }
    if (fault) {
      out << "monkey: seed " << seed << ", " << where << ", after " << done << " events: FAULT "
          << *fault << "\n"
          << "monkey: the episode's script is " << scriptOut << std::endl;
      return 1;
    }
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  out << "monkey: seed " << seed << ": " << done << " events in " << episode << " episodes, "
      << fixed(secs) << " s, no fault" << std::endl
      << "monkey: " << player.seen() << std::endl;
  // After a run without a fault the last episode's script is of no use; on a fault the return
  // above leaves it in place for minimising.
  std::error_code ec;
  file.close();
  std::filesystem::remove(scriptOut, ec);
  return 0;
}

}  // namespace latchkey::tools
