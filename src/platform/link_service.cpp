#include "platform/link_service.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace latchkey {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           // The casts matter: tolower on a negative char is undefined.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool control(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `inner` lies inside the folder `outer`; both must exist.
bool inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  std::error_code ec;
  auto a = std::filesystem::canonical(inner, ec);
  if (ec) return false;
  auto b = std::filesystem::canonical(outer, ec);
  if (ec) return false;
  // Compares whole path components after symlinks and .. are resolved, so /a/pages2/x.html does
  // not count as inside /a/pages, and a symlink leading out of the folder is refused.
  auto [end, _] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return end == b.end() && a != b;
}

}  // namespace

bool isOpenableUrl(std::string_view url, const std::filesystem::path& pages) {
  if (std::any_of(url.begin(), url.end(), control)) return false;
  if (startsWithNoCase(url, "https://")) return url.size() > 8;
  // The game's own pages: nothing else on the disk opens from the game.
  auto file = fileOfUrl(url);
  if (!file || pages.empty() || file->extension() != ".html") return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(*file, ec) && inside(*file, pages);
}

std::string pageUrl(const std::filesystem::path& pages, std::string_view page) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(pages / page, ec);
  std::string out = "file://";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : abs.lexically_normal().string()) {
    // Works byte by byte: a space (0x20) becomes %20. A ? or # in a file name is escaped too, as
    // fileOfUrl refuses them raw.
    auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

std::optional<std::filesystem::path> fileOfUrl(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "file:///"))
    rest = url.substr(7);
  else if (startsWithNoCase(url, "file://localhost/"))
    rest = url.substr(16);
  else
    return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '?' || c == '#') return std::nullopt;  // a page is opened whole
    if (c != '%') {
      path += c;
      continue;
    }
    // Needs two characters after the %, so a link ending in %4 is refused; %41 gives 4 * 16 + 1 =
    // 65, an A.
    int hi = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
    int lo = hi >= 0 ? hexValue(rest[i + 2]) : -1;
    if (lo < 0) return std::nullopt;
    char d = static_cast<char>(hi * 16 + lo);
    // Checked after decoding, since %0A passes the control check on the raw link.
    if (control(d)) return std::nullopt;
    path += d;
    i += 2;
  }
  return std::filesystem::path(path);
}

}  // namespace latchkey
