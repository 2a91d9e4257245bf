#pragma once

#include <optional>
#include <string>
#include <vector>

namespace latchkey::script {

enum class Op {
  Tap,
  Press,
  TapXY,
  PressXY,
  Move,
  Release,
  Drag,
  Wait,
  Key,
  Lifecycle,
  Network,
  AdClose,
  Dump,
  Locate,
  Screenshot,
  Expect
};

enum class CheckKind {
  Label,
  Frame,
  Visible,
  Hidden,
  Absent,
  Text,
  Position,
  Flag,
  Inventory,
  State,
  Log,
  LogOrder,
  Store,
  Opened,
  Ad,
  Resumed,
  Page,
  Caption,
  Outlines,
  OutlinesLive,
  Cursor,
  Quit
};

// One check of an `expect` line, its words already validated.
struct Check {
  CheckKind kind = CheckKind::Quit;
  std::string subject;              // PATH, NAME, flag number, log text, URL, ad kind, cursor
  std::string op = "=";             // =, !=, <, > (state); "empty"/"present" (store);
                                    // "shown"/"hidden" (ad)
  std::vector<std::string> values;  // what the subject must hold
};

// One command line of a script.
struct Command {
  Op op = Op::Wait;
  int line = 0;
  std::string text;               // the line as written, for messages
  std::vector<std::string> args;  // paths, names, file names
  std::vector<double> numbers;    // coordinates and durations
  Check check;                    // for Expect
};

struct ParseResult {
  std::vector<Command> commands;
  std::optional<std::string> error;  // "LINE: TEXT: what is wrong"
};

// Splits a line into words; "quoted text" is one word (with \" and \\ inside). Returns nullopt
// when a quote is not closed.
std::optional<std::vector<std::string>> words(const std::string& line);

ParseResult parse(const std::string& source);

}  // namespace latchkey::script
