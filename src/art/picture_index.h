#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace latchkey {

// The values of every id="..." attribute in an SVG text. A plain text scan: cheap, and enough to
// tell an author that a sheet lacks the element a picture names.
std::set<std::string, std::less<>> scanSvgIds(std::string_view svg);

// How far loading art checks the pictures it names: that each file is there, or also that a
// sheet holds the element named (which reads every SVG file: --check-art and the tests do it,
// the game's start does not, and draws a placeholder for an element that is missing).
enum class PictureCheck { Files, Elements };

// Answers whether pictures exist, reading each SVG file at most once.
class PictureIndex {
 public:
  explicit PictureIndex(PictureCheck check = PictureCheck::Elements) : check_(check) {}
  // Nothing when the file (and, given an id, its element) is there; otherwise why not.
  std::optional<std::string> problem(const std::filesystem::path& file, std::string_view id);

 private:
  struct Entry {
    bool readable = false;
    std::set<std::string, std::less<>> ids;
  };
  const Entry& entry(const std::filesystem::path& file);

  PictureCheck check_;
  std::map<std::string, Entry> files_;
};

}  // namespace latchkey
