#include "platform/link_service.h"

#include <algorithm>
#include <cctype>

namespace latchkey {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  std::size_t schemeLength = startsWithNoCase(url, "https://")  ? 8
                             : startsWithNoCase(url, "http://") ? 7
                                                                : 0;
  if (schemeLength == 0 || url.size() == schemeLength) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

}  // namespace latchkey
