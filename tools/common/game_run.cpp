/*
 * Starts a headless game session on a data folder, feeds it script text, and cuts playthrough
 * scripts into prefixes such a run can play. The driver stays bound to the one session, so
 * successive script calls carry on the same game. Outcomes come back as plain strings and JSON,
 * which lets callers report a failure in their own words.
 */
#include "tools/common/game_run.h"

#include <fstream>
#include <sstream>

#include "main/platforms.h"
#include "main/script/script.h"
#include "main/script/script_runner.h"

namespace latchkey::tools {

std::unique_ptr<GameRun> GameRun::start(const LevelCatalog& levels,
                                        const std::filesystem::path& assets,
                                        const std::filesystem::path& dataDir,
                                        const std::string& ads, std::ostream& err) {
  std::unique_ptr<GameRun> r(new GameRun);
  r->options_.assets = assets;
  r->options_.dataDir = dataDir;
  r->options_.ads = ads;
  r->options_.net = "on";
  r->options_.headless = true;
  // Only the address is kept, so the catalog must outlive the run.
  r->options_.levels = &levels;
  r->ads_ = ads;
  // A reference to the member, not a copy: the platform callback fills it while the session
  // starts, and the driver dereferences it below.
  RecordingLinks*& links = r->links_;
  const SessionOptions& o = r->options_;
  r->session_ = GameSession::start(
      o, [&o, &links](DebugLog& log) { return headlessPlatform(o, log, links); }, err);
  if (!r->session_) return nullptr;
  r->driver_ = std::make_unique<HeadlessDriver>(*r->session_, *r->links_);
  return r;
}

std::string GameRun::run(const std::string& lines) {
  script::ParseResult parsed = script::parse(lines);
  if (parsed.error) return *parsed.error;
  std::ostringstream err;
  if (script::run(parsed.commands, *driver_, "run", err) != 0) {
    std::string s = err.str();
    while (!s.empty() && s.back() == '\n') s.pop_back();
    // The empty string means success to callers, so a failure that printed nothing still needs a
    // word.
    return s.empty() ? "failed" : s;
  }
  return "";
}

nlohmann::json GameRun::record() {
  nlohmann::json d = session_->dump();
  if (!d.contains("level") || !d["level"].is_object()) return nullptr;
  return d["level"]["record"];
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Each line gets its newline back, so more script can be appended directly; an `end` past the last
// line is clamped.
std::string Playthrough::prefix(std::size_t end) const {
  std::string s;
  for (std::size_t i = 0; i < end && i < lines.size(); ++i) s += lines[i] + "\n";
  return s;
}

std::optional<Playthrough> readPlaythrough(const std::filesystem::path& file, int level) {
  Playthrough p;
  p.level = level;
  p.lines = readLines(file);
  bool titled = false;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    const std::string& l = p.lines[i];
    if (l == "# title") {
      p.title = i;
      titled = true;
    } else if (l.rfind("# step ", 0) == 0) {
      // The mark is seven characters long: "# step cellar" gives "cellar".
      p.steps.emplace_back(l.substr(7), i);
    }
  }
  if (!titled) return std::nullopt;
  return p;
}

std::filesystem::path sourceAssets() { return LATCHKEY_TOOLS_ASSETS; }

std::filesystem::path sourcePlaythrough(int level) {
  return std::filesystem::path(LATCHKEY_TOOLS_PLAYS) / ("room" + std::to_string(level) + ".script");
}

}  // namespace latchkey::tools
