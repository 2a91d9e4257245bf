/*
 * Answers picture questions from a cache keyed by path text, filled on the first request for a
 * path. The file system supplies the existence of a file and, when elements are checked, a text
 * scan supplies its ids; problem() turns the cached entry into a message or nothing. Entries are
 * not refreshed, so a file created after the first question still counts as missing.
 */
#include "art/picture_index.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace latchkey {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::set<std::string, std::less<>> scanSvgIds(std::string_view svg) {
  std::set<std::string, std::less<>> ids;
  for (std::size_t at = svg.find("id"); at != std::string_view::npos; at = svg.find("id", at + 2)) {
    if (at == 0 || !isSpace(svg[at - 1])) continue;  // not xml:id, not data-id
    std::size_t p = at + 2;
    while (p < svg.size() && isSpace(svg[p])) ++p;
    if (p >= svg.size() || svg[p] != '=') continue;
    ++p;
    while (p < svg.size() && isSpace(svg[p])) ++p;
    if (p >= svg.size() || (svg[p] != '"' && svg[p] != '\'')) continue;
    char quote = svg[p++];
    std::size_t end = svg.find(quote, p);
    // An unclosed quote ends the scan, and the ids found before it are kept.
    if (end == std::string_view::npos) break;
    ids.emplace(svg.substr(p, end - p));
  }
  return ids;
}

const PictureIndex::Entry& PictureIndex::entry(const std::filesystem::path& file) {
  auto [it, fresh] = files_.try_emplace(file.string());
  if (!fresh) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return it->second;
  // This mode returns before opening the file and leaves ids empty, which is why problem() tests
  // the mode before it reports a missing element.
  if (check_ == PictureCheck::Files) {
    it->second.readable = true;
    return it->second;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return it->second;
  std::ostringstream text;
  text << in.rdbuf();
  it->second.readable = true;
  it->second.ids = scanSvgIds(text.str());
  return it->second;
}

std::optional<std::string> PictureIndex::problem(const std::filesystem::path& file,
                                                 std::string_view id) {
  const Entry& e = entry(file);
  if (!e.readable) return "no such file " + file.string();
  if (!id.empty() && check_ == PictureCheck::Elements && !e.ids.contains(id))
    return "no element with id \"" + std::string(id) + "\" in " + file.filename().string();
  return std::nullopt;
}

}  // namespace latchkey
