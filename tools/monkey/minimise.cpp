#include "tools/monkey/minimise.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

extern char** environ;

namespace latchkey::tools {

namespace {

// Keeps a minimisation within a few minutes; what it found by then is still shorter.
constexpr int kMaxReplays = 600;
constexpr double kMaxSeconds = 300;

std::string lineWith(const std::string& text, const std::string& mark) {
  auto at = text.find(mark);
  if (at == std::string::npos) return "";
  auto end = text.find('\n', at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

std::string failureKind(int status, const std::string& output) {
  if (std::string l = lineWith(output, "monkey: FAULT "); !l.empty()) {
    l = l.substr(14);
    // A line of the game's script that failed is told by the line and what it found; an
    // invariant by its kind alone, whatever item or flag broke it.
    if (l.rfind("script: ", 0) == 0) return "fault " + l;
    return "fault " + l.substr(0, l.find(':'));
  }
  if (std::string l = lineWith(output, "SUMMARY: "); !l.empty()) {
    // "SUMMARY: AddressSanitizer: heap-use-after-free /path..." keeps its first three words
    std::size_t cut = l.find(' ', l.find(' ', 9) + 1);
    return l.substr(0, cut);
  }
  if (output.find("runtime error:") != std::string::npos) return "undefined behaviour";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exit status " + std::to_string(WEXITSTATUS(status));
  return "";
}

std::string replayKind(const std::filesystem::path& exe, const std::vector<std::string>& lines,
                       const std::filesystem::path& scratch) {
  std::filesystem::path script = scratch / "candidate.script";
  std::filesystem::path output = scratch / "candidate.out";
  {
    std::ofstream out(script, std::ios::trunc);
    for (const std::string& l : lines) out << l << "\n";
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::string e = exe.string(), flag = "--replay", s = script.string();
  char* argv[] = {e.data(), flag.data(), s.data(), nullptr};
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, e.c_str(), &files, nullptr, argv, environ) != 0)
    status = 127 << 8;
  else
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&files);
  std::ifstream in(output);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return failureKind(status, text);
}

std::vector<std::string> minimise(const std::filesystem::path& exe, std::vector<std::string> lines,
                                  const std::string& kind, const std::filesystem::path& scratch,
                                  std::ostream& log) {
  if (lines.size() < 2) return lines;
  auto begin = std::chrono::steady_clock::now();
  int replays = 0;
  auto budget = [&] {
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return replays < kMaxReplays && secs < kMaxSeconds;
  };
  // The first line starts the episode and stays. The lines that take the game to where the
  // random events began are one unit (they go or stay together), every event line another.
  std::string head = lines.front();
  using Unit = std::vector<std::string>;
  std::vector<Unit> body;
  auto mark = std::find(lines.begin(), lines.end(), std::string(kEventsBegin));
  if (mark != lines.end() && mark != lines.begin() + 1)
    body.push_back(Unit(lines.begin() + 1, mark));
  for (auto it = mark == lines.end() ? lines.begin() + 1 : mark; it != lines.end(); ++it)
    body.push_back({*it});
  auto flat = [&head](const std::vector<Unit>& b) {
    std::vector<std::string> all{head};
    for (const Unit& u : b) all.insert(all.end(), u.begin(), u.end());
    return all;
  };
  auto fails = [&](const std::vector<Unit>& b) {
    ++replays;
    return replayKind(exe, flat(b), scratch) == kind;
  };
  // Chunks from half the script down to single units; a chunk that can go is cut and the sweep
  // goes on at the same place, so each size costs about one replay a chunk.
  for (std::size_t chunk = std::max<std::size_t>(body.size() / 2, 1); budget();) {
    bool cut = false;
    for (std::size_t start = 0; start < body.size() && budget();) {
      std::vector<Unit> rest(body.begin(), body.begin() + static_cast<long>(start));
      rest.insert(rest.end(),
                  body.begin() + static_cast<long>(std::min(body.size(), start + chunk)),
                  body.end());
      if (fails(rest)) {
        body = std::move(rest);
        cut = true;
        log << "monkey: minimising: " << flat(body).size() << " lines" << std::endl;
      } else {
        start += chunk;
      }
    }
    if (chunk == 1 && !cut) break;
    if (chunk > 1) chunk = std::max<std::size_t>(chunk / 2, 1);
  }
  return flat(body);
}

}  // namespace latchkey::tools
