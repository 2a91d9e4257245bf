// latchkey_monkey: random play of the whole game with its invariants checked after every event.
//   latchkey_monkey [--events N] [--seed S]   a run; on a fault, the seed and a minimised script
//   latchkey_monkey --replay FILE             plays a monkey script, checking the invariants
//   latchkey_monkey --minimise FILE           cuts a failing script down (after a crash)
//   latchkey_monkey --jobs J ...              the events shared by J processes at once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <random>

#include "levels/game_levels.h"
#include "tools/monkey/minimise.h"
#include "tools/monkey/monkey.h"

extern char** environ;

namespace {

using namespace latchkey;
using namespace latchkey::tools;

// Replays the script once to learn how it fails, because minimise needs that kind to tell the same
// failure from a different one. Returns 0 if the replay passes and 1 if it fails.
int reportMinimised(const std::filesystem::path& script, const std::filesystem::path& scratch) {
  std::vector<std::string> lines = readLines(script);
  // The replays run this same executable, found through Linux's /proc whatever the current folder
  // is.
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
  std::string kind = replayKind(exe, lines, scratch);
  if (kind.empty()) {
    std::cout << "monkey: " << script.string() << " plays without a fault\n";
    return 0;
  }
  std::cout << "monkey: minimising " << script.string() << " (" << lines.size()
            << " lines), which fails with: " << kind << std::endl;
  std::vector<std::string> small = minimise(exe, lines, kind, scratch, std::cout);
  std::filesystem::path out = script;
  // Swaps the last extension, so "monkey-seed-7.script" gives "monkey-seed-7.min.script" and the
  // full script is kept beside it.
  out.replace_extension(".min.script");
  {
    std::ofstream f(out);
    // Both added lines start with '#', so Player::line passes over them when the file is replayed.
    f << "# fails with: " << kind << "\n# replay: scripts/monkey --replay " << out.string() << "\n";
    for (const std::string& l : small) f << l << "\n";
  }
  std::cout << "monkey: minimised script (" << small.size() << " lines), " << out.string() << ":\n";
  for (const std::string& l : small) std::cout << "  " << l << "\n";
  return 1;
}

// Splits a run over `jobs` child runs, job k with seed + k, each on its share of the events, and
// reports each; a child that a sanitizer or a signal ended gets its episode minimised here.
int runJobs(const std::filesystem::path& dir, std::uint64_t seed, long events, int jobs,
            const std::filesystem::path& scratch) {
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
  std::vector<pid_t> pids;
  std::vector<std::filesystem::path> outs;
  std::cout << "monkey: seed " << seed << ", " << events << " events in " << jobs
            << " jobs (job k plays seed " << seed << " + k)" << std::endl;
  for (int k = 0; k < jobs; ++k) {
    // The first events % jobs jobs take one event more, so the shares add up exactly: 10 events
    // over 3 jobs are 4, 3 and 3.
    long share = events / jobs + (k < events % jobs ? 1 : 0);
    outs.push_back(scratch / ("job" + std::to_string(k) + ".out"));
    // No --jobs is passed, so a child takes the single-run branch of main and does not split
    // again.
    std::vector<std::string> args{exe.string(),
                                  "--events",
                                  std::to_string(share),
                                  "--seed",
                                  std::to_string(seed + static_cast<unsigned>(k)),
                                  "--work",
                                  dir.string()};
    // These pointers lead into the strings of `args`, which must not change until posix_spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outs.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Has to come after the open above: stderr is made a copy of the new stdout, so a sanitizer's
    // report lands in the same file as the job's own lines.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    // A failed spawn is kept as -1 rather than left out, so that pids and outs stay in step with
    // the job number.
    if (posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    pids.push_back(pid);
  }
  int rc = 0;
  for (int k = 0; k < jobs; ++k) {
    int status = 0;
    // 127 << 8 is the wait status of a process that exited with 127, so a job that could not be
    // started or waited for goes through the same tests below as one that failed.
    if (pids[static_cast<std::size_t>(k)] < 0 ||
        waitpid(pids[static_cast<std::size_t>(k)], &status, 0) < 0)
      status = 127 << 8;
    std::vector<std::string> lines = readLines(outs[static_cast<std::size_t>(k)]);
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::cout << "monkey: job " << k << (ok ? "" : ": FAILED") << "\n";
    // A failed job is shown in full, a passing one by its summary and "seen" lines alone.
    for (const std::string& l : lines)
      if (!ok || l.find("no fault") != std::string::npos || l.find("monkey: seen") == 0)
        std::cout << "  " << l << "\n";
    // Exit status 1 is what main returns after runMonkey found a fault, and that child has already
    // minimised its script. Another ending means it did not get that far, so its script is looked
    // up in its output.
    if (!ok && !(WIFEXITED(status) && WEXITSTATUS(status) == 1)) {
      // Must match the wording main prints before a single run, where the path is the rest of the
      // line; if one changes, so must the other.
      const std::string mark = "the episode being played is kept in ";
      for (const std::string& l : lines)
        if (auto at = l.find(mark); at != std::string::npos)
          reportMinimised(l.substr(at + mark.size()), scratch);
    }
    if (!ok) rc = 1;
    std::error_code ec;
    std::filesystem::remove(outs[static_cast<std::size_t>(k)], ec);
  }
  std::cout << (rc ? "monkey: a job found a fault" : "monkey: no job found a fault") << std::endl;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Random play of Latchkey, checking its invariants after every event",
               "latchkey_monkey"};
  long events = 10000;
  // A random seed is the default, and --seed replaces it while parsing.
  std::uint64_t seed = std::random_device{}();
  std::string replay, minimiseFile, assets = sourceAssets().string(), work;
  cli.add_option("--events", events, "How many events to play")->check(CLI::PositiveNumber);
  cli.add_option("--seed", seed, "The seed of the run (printed by every run)");
  cli.add_option("--replay", replay, "Play a monkey script and check the invariants")
      ->type_name("FILE");
  cli.add_option("--minimise", minimiseFile, "Cut a failing monkey script down")->type_name("FILE");
  int jobs = 1;
  cli.add_option("--jobs", jobs, "Play the events in this many processes at once")
      ->check(CLI::PositiveNumber);
  cli.add_option("--assets", assets, "The folder holding art/ and sounds/")->type_name("DIR");
  cli.add_option("--work", work, "Where data folders and failing scripts go")->type_name("DIR");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help by this exception; exit prints what is due and returns the
    // matching code, 0 for help.
    return cli.exit(e);
  }
  // MonkeyConfig keeps a pointer to this catalog, so it has to outlive the players.
  static const LevelCatalog levels = gameLevels();
  std::filesystem::path dir = work.empty()
                                  ? std::filesystem::temp_directory_path() / "latchkey-monkey"
                                  : std::filesystem::path(work);
  // The process id keeps the data folders of jobs that share `dir` apart.
  std::filesystem::path scratch = dir / ("run" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  MonkeyConfig config{&levels, assets, {}, scratch};
  // A level whose playthrough cannot be read gets no entry, and so no deep starts and no record
  // check after a restart.
  for (const auto& [n, entry] : levels.levels)
    if (auto p = readPlaythrough(sourcePlaythrough(n), n)) config.plays.emplace(n, std::move(*p));

  int rc = 0;
  // If several modes are given, --replay wins over --minimise, and that over --jobs.
  if (!replay.empty()) {
    Player player(config);
    std::vector<std::string> lines = readLines(replay);
    // Besides the message, this makes lines[o.line] below valid when play reports index 0 for a
    // script that starts no game.
    if (lines.empty()) {
      std::cerr << replay << ": cannot be read, or empty\n";
      return 2;
    }
    Outcome o = player.play(lines);
    if (o.fault) {
      // failureKind reads this line in the parent of a replay: "monkey: FAULT popup: ..." becomes
      // the kind "fault popup", so the prefix must stay as it is.
      std::cout << "monkey: FAULT " << *o.fault << "\n"
                << replay << ":" << o.line + 1 << ": " << lines[o.line] << "\n";
      rc = 1;
    }
  } else if (!minimiseFile.empty()) {
    rc = reportMinimised(minimiseFile, scratch);
  } else if (jobs > 1) {
    rc = runJobs(dir, seed, events, jobs, scratch);
  } else {
    // Lies in `dir`, not in `scratch`, so it outlasts the cleanup below, and the seed in its name
    // keeps parallel jobs from writing to one file.
    std::filesystem::path failing = dir / ("monkey-seed-" + std::to_string(seed) + ".script");
    // std::endl flushes this before play begins, so that runJobs can find the path even if the
    // process is killed later.
    std::cout << "monkey: seed " << seed << ", " << events
              << " events; the episode being played is kept in " << failing.string() << std::endl;
    rc = runMonkey(config, seed, events, failing, std::cout);
    // The result is not used: rc stays 1 even when the replay passes, since the run itself did
    // fail.
    if (rc != 0) reportMinimised(failing, scratch);
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch / "candidate.script", ec);
  std::filesystem::remove_all(scratch / "candidate.out", ec);
  // Removes the folder only if it is empty by now; with files left in it the call just sets `ec`.
  std::filesystem::remove(scratch, ec);
  return rc;
}
