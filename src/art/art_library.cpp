/*
 * Builds the art library from folders, files or texts already in memory. Each entry point narrows
 * to the next: folders become a sorted file list, files become sources, and load turns sources
 * into linked symbols. Faults are collected rather than thrown, and each layer puts its own in
 * front of those from the layer below. The order of folders and files matters, as it decides which
 * definition of a symbol counts and which frame rate is kept.
 */
#include "art/art_library.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "art/art_file.h"
#include "art/picture_index.h"
#include "art/symbol_linker.h"

namespace latchkey {
namespace {

// 64 * 1,048,576 = 67,108,864 bytes. A file of exactly this size is still read.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Stream output drops trailing zeros: 24.0 gives "24", where std::to_string would give
// "24.000000".
std::string fpsText(double fps) {
  std::ostringstream s;
  s << fps;
  return s.str();
}

// The file's text, or a fault saying why not.
std::optional<std::string> readText(const std::filesystem::path& file,
                                    std::vector<ArtFault>& faults) {
  std::error_code ec;
  auto fail = [&](std::string_view why) {
    faults.push_back(makeFault(FaultKind::Unreadable, file.string(), "", file.string(),
                               "cannot read art file: " + std::string(why)));
    return std::nullopt;
  };
  // With an error code this call returns false instead of throwing, so a missing file, a folder
  // and a path that can't be examined all end here.
  if (!std::filesystem::is_regular_file(file, ec)) return fail("no such file");
  // The size is checked before the file is opened, so an oversized one is never pulled into
  // memory.
  auto size = std::filesystem::file_size(file, ec);
  if (ec) return fail(ec.message());
  if (size > kMaxFileBytes) return fail("larger than 64 MB");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace

// Returns a library even when loading throws. Faults found up to then stay, but the symbols are
// stored as load's last step, so an earlier exception leaves none.
ArtLibrary ArtLibrary::fromSources(const std::vector<ArtSource>& sources, PictureCheck check) {
  ArtLibrary lib;
  lib.location_ = sources.empty() ? "" : sources.front().file;
  try {
    lib.load(sources, check);
  } catch (const std::exception& e) {
    lib.faults_.push_back(makeFault(FaultKind::Unreadable, lib.location_, "", lib.location_,
                                    std::string("loading stopped: ") + e.what()));
  }
  return lib;
}

// Files from index `firstOverlay` on are marked as overlays. An unreadable file is left out of the
// sources, but the index counts positions in `files`, so the marks of the others don't shift.
ArtLibrary ArtLibrary::fromFiles(const std::vector<std::filesystem::path>& files,
                                 std::size_t firstOverlay, PictureCheck check) {
  std::vector<ArtFault> unread;
  std::vector<ArtSource> sources;
  try {
    for (std::size_t i = 0; i < files.size(); ++i)
      if (auto text = readText(files[i], unread))
        sources.push_back({files[i].string(), std::move(*text), i >= firstOverlay});
  } catch (const std::exception& e) {
    unread.push_back(
        makeFault(FaultKind::Unreadable, "", "", "", std::string("reading stopped: ") + e.what()));
  }
  ArtLibrary lib = fromSources(sources, check);
  if (!files.empty()) lib.location_ = files.front().string();
  // Reading comes before parsing, so its faults are placed first.
  lib.faults_.insert(lib.faults_.begin(), unread.begin(), unread.end());
  return lib;
}

namespace {

// The art files directly in `dir`, in name order; `problem` says why there are none.
std::vector<std::filesystem::path> artFilesIn(const std::filesystem::path& dir,
                                              std::string& problem) {
  std::vector<std::filesystem::path> files;
  try {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    if (ec) problem = "cannot read art folder: " + ec.message();
    // An error while stepping ends the loop and keeps the files found so far; the check after the
    // loop turns it into the problem text.
    for (; !ec && it != end; it.increment(ec)) {
      std::error_code fileEc;
      const std::string name = it->path().filename().string();
      // Hidden files are editors' locks and backups, not art.
      if (!name.starts_with(".") && it->path().extension() == ".json" &&
          it->is_regular_file(fileEc))
        files.push_back(dir / it->path().filename());
    }
    if (problem.empty() && ec) problem = "cannot read art folder: " + ec.message();
  } catch (const std::exception& e) {
    problem = std::string("cannot read art folder: ") + e.what();
  }
  // The order of directory iteration is unspecified. Sorting makes the file that sets the frame
  // rate, and the one named as "first defined", the same on every run.
  std::sort(files.begin(), files.end());
  if (problem.empty() && files.empty()) problem = "no art files (*.json) in folder";
  return files;
}

}  // namespace

ArtLibrary ArtLibrary::fromFolder(const std::filesystem::path& dir, PictureCheck check) {
  return fromFolders({dir}, check);
}

ArtLibrary ArtLibrary::fromFolders(const std::vector<std::filesystem::path>& dirs,
                                   PictureCheck check) {
  std::vector<std::filesystem::path> files;
  std::vector<ArtFault> problems;
  // No index reaches this value, so with a single folder nothing is an overlay.
  std::size_t firstOverlay = SIZE_MAX;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    // Taken when the second folder begins: with 3 files in the first folder and 2 in the second,
    // it is 3, and files 3 and 4 are overlays. Files of further folders have higher indexes and so
    // are overlays too.
    if (i == 1) firstOverlay = files.size();
    std::string problem;
    for (auto& f : artFilesIn(dirs[i], problem)) files.push_back(std::move(f));
    if (!problem.empty())
      problems.push_back(
          makeFault(FaultKind::Unreadable, dirs[i].string(), "", dirs[i].string(), problem));
  }
  ArtLibrary lib = fromFiles(files, firstOverlay, check);
  // Replaces the first file's path set by fromFiles, and gives a location even when no folder held
  // a file.
  if (!dirs.empty()) lib.location_ = dirs.front().string();
  lib.faults_.insert(lib.faults_.begin(), problems.begin(), problems.end());
  return lib;
}

// Gathers drafts from all sources, then links them, then stores them by name. A symbol's place in
// `drafts` is fixed once given, since `byName` refers to it by index.
void ArtLibrary::load(const std::vector<ArtSource>& sources, PictureCheck check) {
  PictureIndex pictures(check);
  std::vector<SymbolDraft> drafts;
  std::map<std::string, std::size_t, std::less<>> byName;
  std::optional<std::pair<double, std::string>> agreed;  // the rate and the file that set it

  for (const ArtSource& source : sources) {
    files_.push_back(source.file);
    ArtFileContent content = readArtFile(source, faults_, pictures);
    if (content.fps) {
      // The first file that declares a rate sets it. With 24, 30 and 24, only the second file gets
      // a fault and the library keeps 24. Overlay files are held to the same rate.
      if (!agreed) {
        agreed = {*content.fps, source.file};
      } else if (agreed->first != *content.fps) {
        faults_.push_back(makeFault(FaultKind::FpsDisagreement, source.file, "", "fps",
                                    "fps " + fpsText(*content.fps) + " disagrees with fps " +
                                        fpsText(agreed->first) + " of " + agreed->second));
      }
    }
    for (SymbolDraft& d : content.symbols) {
      const std::string& name = d.def->name;
      if (auto it = byName.find(name); it != byName.end()) {
        // An overlay's symbol takes over the existing slot without a fault, so the index in
        // `byName` still fits. The last overlay wins. Outside overlays the first definition stays
        // and the later one is reported.
        if (source.overlay) {
          drafts[it->second] = std::move(d);
          continue;
        }
        faults_.push_back(makeFault(FaultKind::DuplicateSymbol, source.file, name, name,
                                    "duplicate symbol " + inQuotes(name) + ": first defined in " +
                                        drafts[it->second].def->file));
        continue;
      }
      // The size before the push is the index the draft is about to get, so these two lines must
      // keep their order.
      byName.emplace(name, drafts.size());
      drafts.push_back(std::move(d));
    }
  }
  if (agreed) fps_ = agreed->first;

  // Runs only after the last file is in, since a layer may name a symbol from a later file, and an
  // overlay may still have replaced one.
  linkSymbols(drafts, byName, faults_);
  for (SymbolDraft& d : drafts) symbols_.emplace(d.def->name, std::move(d.def));
}

// Null means that no symbol has this name.
SymbolPtr ArtLibrary::symbol(std::string_view name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : it->second;
}

std::vector<std::string> ArtLibrary::symbolNames() const {
  std::vector<std::string> names;
  names.reserve(symbols_.size());
  for (const auto& [name, def] : symbols_) names.push_back(name);
  return names;
}

// Keeps the order of `faults_`: folder problems, then unreadable files, then what loading found.
std::vector<std::string> ArtLibrary::faultLines() const {
  std::vector<std::string> lines;
  lines.reserve(faults_.size());
  for (const auto& f : faults_) lines.push_back(f.text);
  return lines;
}

}  // namespace latchkey
