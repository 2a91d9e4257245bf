#pragma once

#include <string>
#include <string_view>

namespace latchkey {

// Names that become file names (stores, sounds) must be plain: letters, digits, '_' and '-',
// nothing that could leave the folder or hide in a listing.
bool isPlainName(std::string_view name);

// Text from outside, made safe for one log line: in double quotes, control characters escaped,
// cut after 200 bytes.
std::string quotedForLog(std::string_view text);

}  // namespace latchkey
