/*
 * Parses JSON text into a JsonDoc that holds either a root or an error, together with the repeated
 * keys it met. The nesting depth is checked first, then nlohmann's parser sends events to
 * DocBuilder, which grows the tree through a stack of open containers. Values under a repeated key
 * are still parsed, so syntax errors in them count, but they are not stored. finish() hands over
 * the result once the parser has stopped.
 */
#include "art/json_doc.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "runtime/json_nesting.h"

namespace latchkey {
namespace {

// "at line 3, column 7: " for a byte offset into the text.
std::string at(std::string_view text, std::size_t position) {
  std::size_t upTo = std::min(position, text.size());
  std::string_view before = text.substr(0, upTo);
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  std::size_t lineStart = before.rfind('\n');
  std::size_t column = lineStart == std::string_view::npos ? upTo : upTo - lineStart - 1;
  if (column == 0) column = 1;
  return "at line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// Builds the document like nlohmann's own DOM parser, but notices duplicate keys (which it
// would silently overwrite) and keeps the first value of each.
class DocBuilder : public nlohmann::json_sax<Json> {
 public:
  // Only a view is kept, so the text must outlive the builder.
  explicit DocBuilder(std::string_view text) : text_(text) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    // Keys inside a dropped container are ignored; no frame was pushed for it, so frames_.back()
    // is still the object outside.
    if (skipDepth_ > 0) return true;
    Frame& f = frames_.back();
    // insert() reports whether the key was new. It copies k, which must happen before k is moved
    // from below.
    f.skipNext = !f.keys.insert(k).second;
    if (f.skipNext) {
      std::vector<std::string> path;
      // Starts at 1 because the root container sits under no key. For a second "x" in {"symbols":
      // {"lamp": {...}}} the path is "symbols", "lamp". A container inside an array adds an empty
      // string.
      for (std::size_t i = 1; i < frames_.size(); ++i) path.push_back(frames_[i].sitsAt);
      doc_.duplicates.push_back({std::move(path), k});
    }
    f.pendingKey = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    std::string_view what = ex.what();
    // Strips nlohmann's "[json.exception...] " tag and then its own line and column, since at()
    // supplies the position.
    if (auto p = what.find("] "); p != std::string_view::npos) what.remove_prefix(p + 2);
    if (what.starts_with("parse error at line "))
      if (auto p = what.find(": "); p != std::string_view::npos) what.remove_prefix(p + 2);
    doc_.error = at(text_, position) + std::string(what);
    failed_ = true;
    // Returning false makes the parser stop at the first error.
    return false;
  }

  JsonDoc finish() {
    // The root is moved out only on success, so a partly built tree does not reach the caller.
    if (!failed_) doc_.root = std::move(root_);
    return std::move(doc_);
  }

 private:
  struct Frame {
    // Points into the parent's storage. It stays valid because the parent gains no further element
    // until this container has closed.
    Json* node = nullptr;
    std::string sitsAt;  // the key this container sits under in its parent object
    std::set<std::string> keys;
    std::string pendingKey;
    bool skipNext = false;
  };

  // Where a new value goes; null when it belongs to a duplicate key and is dropped.
  Json* slot() {
    if (frames_.empty()) return &root_;
    Frame& f = frames_.back();
    if (f.node->is_array()) {
      f.node->push_back(Json());
      return &f.node->back();
    }
    if (f.skipNext) return nullptr;
    // Creates the member under the pending key; key() has made sure that it is the first of that
    // name.
    return &(*f.node)[f.pendingKey];
  }

  bool put(Json v) {
    if (skipDepth_ > 0) return true;
    if (Json* s = slot()) *s = std::move(v);
    return true;
  }

  bool open(Json empty) {
    if (skipDepth_ > 0) {
      ++skipDepth_;
      return true;
    }
    Json* s = slot();
    if (!s) {
      // Starts counting the depth of a dropped container. For a repeated "a": {"b": [1]} the count
      // goes 1, 2, 1, 0, and storing resumes once it is back at 0.
      skipDepth_ = 1;
      return true;
    }
    *s = std::move(empty);
    // Worked out before the push, while frames_.back() is still the parent.
    std::string sitsAt =
        frames_.empty() || frames_.back().node->is_array() ? "" : frames_.back().pendingKey;
    frames_.push_back(Frame{s, std::move(sitsAt), {}, {}, false});
    return true;
  }

  bool close() {
    if (skipDepth_ > 0) {
      --skipDepth_;
      return true;
    }
    if (!frames_.empty()) frames_.pop_back();
    return true;
  }

  std::string_view text_;
  Json root_;
  std::vector<Frame> frames_;
  int skipDepth_ = 0;
  bool failed_ = false;
  JsonDoc doc_;
};

}  // namespace

JsonDoc parseJson(std::string_view text) {
  if (auto deep = nestingPastLimit(text)) {
    JsonDoc doc;
    doc.error = at(text, *deep) + "nested deeper than " + std::to_string(kJsonNestingLimit) +
                " arrays and objects";
    return doc;
  }
  try {
    DocBuilder builder(text);
    // The two flags make anything after the top-level value an error and let comments through. The
    // returned bool can be ignored because the builder remembers a failure itself.
    Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, true);
    return builder.finish();
  } catch (const std::exception& e) {
    JsonDoc doc;
    doc.error = std::string("could not be parsed: ") + e.what();
    return doc;
  }
}

}  // namespace latchkey
