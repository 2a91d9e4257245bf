#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "art/art_fault.h"
#include "art/art_source.h"
#include "art/picture_index.h"
#include "runtime/symbol.h"

namespace latchkey {

// The clip library: every symbol of a set of art files, in one namespace, each fully built and
// its layers pointing at the shared definitions of their symbols. Loading never throws; what is
// wrong becomes a fault, and whatever is usable is still loaded.
class ArtLibrary {
 public:
  static constexpr double kDefaultFps = 24;

  ArtLibrary() = default;

  // Every *.json file directly in `dir`, in name order.
  static ArtLibrary fromFolder(const std::filesystem::path& dir,
                               PictureCheck check = PictureCheck::Elements);
  // The first folder, then each further one as an overlay: a symbol defined there replaces the
  // one of that name from the folders before (a test room stands in for a game room this way).
  static ArtLibrary fromFolders(const std::vector<std::filesystem::path>& dirs,
                                PictureCheck check = PictureCheck::Elements);
  // Files from `firstOverlay` on are overlays.
  static ArtLibrary fromFiles(const std::vector<std::filesystem::path>& files,
                              std::size_t firstOverlay = SIZE_MAX,
                              PictureCheck check = PictureCheck::Elements);
  // Texts in memory; each file name anchors its picture paths as a file on disk would.
  static ArtLibrary fromSources(const std::vector<ArtSource>& sources,
                                PictureCheck check = PictureCheck::Elements);

  // The symbol of that name, or null.
  SymbolPtr symbol(std::string_view name) const;
  // The frame rate the files agree on; kDefaultFps when none declares a usable one.
  double fps() const { return fps_; }
  std::vector<std::string> symbolNames() const;  // sorted
  std::size_t size() const { return symbols_.size(); }

  bool ok() const { return faults_.empty(); }
  const std::vector<ArtFault>& faults() const { return faults_; }
  std::vector<std::string> faultLines() const;

  // The files read, in load order, and what to name the library as a whole in messages (its
  // folder, or its first file).
  const std::vector<std::string>& files() const { return files_; }
  const std::string& location() const { return location_; }

 private:
  void load(const std::vector<ArtSource>& sources, PictureCheck check);

  std::map<std::string, SymbolPtr, std::less<>> symbols_;
  std::vector<ArtFault> faults_;
  std::vector<std::string> files_;
  std::string location_;
  double fps_ = kDefaultFps;
};

}  // namespace latchkey
