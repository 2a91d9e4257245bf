/*
 * Loads the art folders into one library, gathers the library's own faults and the unmet
 * requirements, and prints them with a closing summary. The result serves as an exit status.
 */
#include "art/art_check.h"

#include <exception>

#include "art/art_library.h"

namespace latchkey {

int runArtCheck(const std::string& dir, const std::vector<ArtRequirement>& requirements,
                std::ostream& out, const std::vector<std::filesystem::path>& overlays) {
  try {
    // `dir` must stay first, since fromFolders treats every later folder as an overlay.
    std::vector<std::filesystem::path> dirs{dir};
    dirs.insert(dirs.end(), overlays.begin(), overlays.end());
    ArtLibrary library = ArtLibrary::fromFolders(dirs);
    std::vector<std::string> lines = library.faultLines();
    for (std::string& line : checkRequirements(library, requirements))
      lines.push_back(std::move(line));
    for (const std::string& line : lines) out << line << '\n';
    // plural(1, "file") gives "1 file", and plural(0, "file") gives "0 files".
    auto plural = [](std::size_t n, const char* word) {
      return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    out << "art check " << dir << ": " << plural(library.files().size(), "file") << ", "
        << plural(library.size(), "symbol") << ", " << plural(requirements.size(), "requirement")
        << ", " << plural(lines.size(), "fault") << '\n';
    return lines.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    // An exception also counts as failure.
    out << dir << ": art check stopped: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace latchkey
