#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace latchkey {

// What went wrong in the art, one kind per cause an author fixes differently.
enum class FaultKind {
  Unreadable,     // a folder or file that cannot be read
  InvalidJson,    // the text is not JSON
  BadField,       // a required field missing, a field of the wrong type or value, an unknown field
  DuplicateName,  // a key twice in one object, two labels on a frame, two children of one name
  DuplicateSymbol,  // a symbol name defined twice in the library
  UnknownSymbol,    // a layer (or a requirement) names a symbol the library lacks
  SpanOutOfRange,   // a span outside the frames, a keyframe outside its span, a label off the end
  PictureNotFound,  // an SVG file missing, or the #id element not in the sheet
  Cycle,            // a symbol that contains itself, directly or through others
  TooDeep,          // nesting deeper than the stage can instantiate
  FpsDisagreement,  // two files declaring different frame rates
  MissingLabel,     // the code binds a label the symbol lacks
  MissingChild,     // the code looks for a child the symbol lacks
  TooFewFrames,     // the code uses more frames than the symbol has
};

std::string_view faultKindName(FaultKind kind);

// One fault: always one line naming the file, the symbol (when it is about one) and the thing.
struct ArtFault {
  FaultKind kind = FaultKind::BadField;
  std::string file;    // the art file as the loader was given it
  std::string symbol;  // empty for a fault of the whole file
  std::string name;    // what it is about: a field, label, child, symbol, picture or layer
  std::string text;  // the whole line, e.g. `a.json: symbol "m8": unknown symbol "x" in layer "k"`
};

// Builds the line: `file: symbol "s": what`, or `file: what` without a symbol. Control characters
// and broken UTF-8 become '?', so a fault never spans two lines or garbles a terminal.
ArtFault makeFault(FaultKind kind, std::string file, std::string symbol, std::string name,
                   std::string_view what);

// `"text"`, for names inside fault messages.
std::string inQuotes(std::string_view text);

// Collects faults for one file.
class FaultSink {
 public:
  FaultSink(std::vector<ArtFault>& out, std::string file) : out_(out), file_(std::move(file)) {}
  void add(FaultKind kind, std::string_view symbol, std::string name, std::string_view what) {
    out_.push_back(makeFault(kind, file_, std::string(symbol), std::move(name), what));
  }
  const std::string& file() const { return file_; }

 private:
  std::vector<ArtFault>& out_;
  std::string file_;
};

}  // namespace latchkey
