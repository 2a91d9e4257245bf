#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace latchkey {

// Art files keep their keys in file order, so faults come out in the order an author wrote.
using Json = nlohmann::ordered_json;

// A key met twice in one object. The first one counts; `path` holds the keys of the objects
// around it from the top ("symbols", "lamp", "labels").
struct DuplicateKey {
  std::vector<std::string> path;
  std::string key;
};

struct JsonDoc {
  std::optional<Json> root;  // empty when the text is not JSON
  std::string error;         // then: "at line 3, column 7: <what the parser saw>"
  std::vector<DuplicateKey> duplicates;
};

// Parses JSON with // and /* */ comments allowed. Never throws on any input.
JsonDoc parseJson(std::string_view text);

}  // namespace latchkey
