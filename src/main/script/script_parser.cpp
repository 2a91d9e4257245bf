/*
 * Turns the text of a script into a list of commands, or into one message about the first line
 * that is wrong. Each line is split into words, the first word picks the command, and the rest are
 * checked for count, spelling and range before they go into the command's fields. A line starting
 * with expect hands its remaining words to a second parser, which fills the command's check. Paths
 * and field names are only stored, not looked up. The runner later converts some of these words to
 * numbers without testing them again, so it depends on the checks made here.
 */
#include <charconv>
#include <cmath>
#include <sstream>

#include "main/script/script.h"

namespace latchkey::script {

// Splits at spaces, tabs and carriage returns; a word that opens with a quote runs to the closing
// quote and may hold blanks. nullopt means a quote was left open, while an empty list means a
// blank line or a lone comment, and parse() treats the two differently.
std::optional<std::vector<std::string>> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // Only a # where a word would begin counts: room#2 is one word, and a # inside quotes is plain
    // text.
    if (line[i] == '#') break;  // a comment runs to the end of the line
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // A backslash keeps the next character as it is, so \" gives a quote and \n gives the
        // letter n. As the last character of a line it is taken literally, and the quote then
        // counts as unclosed.
        if (c == '\\' && i < line.size()) {
          w += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          w += c;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        w += line[i++];
    }
    // Pushed even when empty, so "" is a word of its own; expect caption = "" relies on that.
    out.push_back(std::move(w));
  }
  return out;
}

namespace {

// The whole word must be used up: 12.5 and 1e3 pass, 12px and an empty word do not.
bool number(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  // "inf" and "nan" parse, but no coordinate or time is either.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// The longest virtual time one command may take: a script needing more waits again. Beyond
// this a run would step through hours of frames (and far beyond, the clock would overflow).
constexpr double kMaxMillis = 3'600'000;

// The limit is written out in the text, so it has to change together with kMaxMillis.
std::string timeFault(const std::string& command, const std::string& word) {
  return command + " takes at most 3600000 ms (an hour), found \"" + word + "\"";
}

// Accepts digits with an optional leading minus: -3 passes, while a lone minus, +3 and 3.0 fail.
bool integer(const std::string& s) {
  if (s.empty()) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

using Words = std::vector<std::string>;

// Fills c.check from the words after "expect"; returns what is wrong, or "".
std::string parseCheck(const Words& w, Check& c) {
  auto n = w.size();
  if (n == 0) return "expect needs a check";
  const std::string& k = w[0];
  // Handles the shape KIND SUBJECT = VALUE..., where the words from the fourth on are values. For
  // label door = open there are 4 words, so 4 - 3 = 1 value. The length test comes first because n
  // - 3 is unsigned and would wrap for a shorter line.
  auto equals = [&](std::size_t minValues, std::size_t maxValues) -> std::string {
    if (n < 3 || w[2] != "=")
      return "expected: " + k + " " + (n > 1 ? w[1] : "SUBJECT") + " = VALUE";
    std::size_t values = n - 3;
    if (values < minValues || values > maxValues) return "wrong number of values after '='";
    c.subject = w[1];
    c.values.assign(w.begin() + 3, w.end());
    return "";
  };
  if (k == "label") {
    c.kind = CheckKind::Label;
    return equals(1, 1);
  }
  if (k == "frame") {
    c.kind = CheckKind::Frame;
    if (auto e = equals(1, 1); !e.empty()) return e;
    // Tested here because the runner passes the word straight to std::stoi, which throws on text
    // that is no number.
    return integer(c.values[0]) ? ""
                                : "frame must be a whole number, found \"" + c.values[0] + "\"";
  }
  if (k == "visible" || k == "hidden" || k == "absent") {
    c.kind = k == "visible"  ? CheckKind::Visible
             : k == "hidden" ? CheckKind::Hidden
                             : CheckKind::Absent;
    if (n != 2) return k + " takes one PATH";
    c.subject = w[1];
    return "";
  }
  if (k == "text") {
    c.kind = CheckKind::Text;
    if (auto e = equals(1, 2); !e.empty()) return e;
    // Quotes are gone by now, so two values can only mean the state form; a text of several words
    // has to be quoted to arrive as one value.
    if (c.values.size() == 2 && c.values[0] != "state")
      return "expected: text PATH = \"T\" or text PATH = state NAME";
    return "";
  }
  if (k == "position") {
    c.kind = CheckKind::Position;
    if (auto e = equals(2, 2); !e.empty()) return e;
    double d;
    for (auto& v : c.values)
      if (!number(v, d)) return "position needs two numbers, found \"" + v + "\"";
    return "";
  }
  if (k == "flag") {
    c.kind = CheckKind::Flag;
    if (auto e = equals(1, 1); !e.empty()) return e;
    if (!integer(c.subject))
      return "flag number must be a whole number, found \"" + c.subject + "\"";
    return c.values[0] == "0" || c.values[0] == "1"
               ? ""
               : "a flag is 0 or 1, found \"" + c.values[0] + "\"";
  }
  if (k == "inventory") {
    c.kind = CheckKind::Inventory;
    if (n < 2 || w[1] != "=") return "expected: inventory = N N ...";
    // Nothing after the equals sign is allowed and asks for an empty inventory.
    c.values.assign(w.begin() + 2, w.end());
    for (auto& v : c.values)
      if (!integer(v)) return "inventory holds item numbers, found \"" + v + "\"";
    return "";
  }
  if (k == "state") {
    c.kind = CheckKind::State;
    if (n != 4) return "expected: state NAME = VALUE (or !=, <, >)";
    c.subject = w[1];
    c.op = w[2];
    c.values = {w[3]};
    if (c.op != "=" && c.op != "!=" && c.op != "<" && c.op != ">")
      return "unknown comparison \"" + c.op + "\" (use =, !=, <, >)";
    double d;
    // The runner compares < and > as numbers, so the word must be one; = and != accept other words
    // too.
    if ((c.op == "<" || c.op == ">") && !number(w[3], d))
      return c.op + " compares numbers, found \"" + w[3] + "\"";
    return "";
  }
  // Has to come before the plain log check below. With no text after it, log order falls through
  // to that check and looks for the word order in the log.
  if (k == "log" && n >= 3 && w[1] == "order") {
    c.kind = CheckKind::LogOrder;
    c.values.assign(w.begin() + 2, w.end());
    return "";
  }
  if (k == "page") {
    c.kind = CheckKind::Page;
    if (n != 2) return "expected: page \"FOLDER/FILE.html\" (one of the game's own pages)";
    c.subject = w[1];
    return "";
  }
  if (k == "log" || k == "opened") {
    c.kind = k == "log" ? CheckKind::Log : CheckKind::Opened;
    if (n != 2) return k + " takes one \"quoted text\"";
    c.subject = w[1];
    return "";
  }
  if (k == "store") {
    c.kind = CheckKind::Store;
    if (n != 3 || (w[2] != "empty" && w[2] != "present"))
      return "expected: store NAME empty|present";
    c.subject = w[1];
    c.op = w[2];
    return "";
  }
  if (k == "ad") {
    c.kind = CheckKind::Ad;
    if (n != 3 || (w[2] != "shown" && w[2] != "hidden")) return "expected: ad KIND shown|hidden";
    c.subject = w[1];
    c.op = w[2];
    return "";
  }
  if (k == "resumed") {
    c.kind = CheckKind::Resumed;
    if (n != 2) return "expected: resumed FILE (a dump written before)";
    c.subject = w[1];
    return "";
  }
  if (k == "caption") {
    c.kind = CheckKind::Caption;
    if (n != 3 || w[1] != "=") return "expected: caption = \"T\" (\"\" when none shows)";
    c.values = {w[2]};
    return "";
  }
  // Tested before the general form, which would turn it away for lacking an equals sign.
  if (k == "outlines" && n == 2 && w[1] == "live") {
    c.kind = CheckKind::OutlinesLive;
    return "";
  }
  if (k == "outlines") {
    c.kind = CheckKind::Outlines;
    if (n < 2 || w[1] != "=") return "expected: outlines = PATH PATH ... or outlines live";
    c.values.assign(w.begin() + 2, w.end());
    return "";
  }
  if (k == "cursor") {
    c.kind = CheckKind::Cursor;
    if (n != 2 || (w[1] != "hand" && w[1] != "arrow")) return "expected: cursor hand|arrow";
    c.subject = w[1];
    return "";
  }
  if (k == "quit") {
    c.kind = CheckKind::Quit;
    return n == 1 ? "" : "quit takes nothing";
  }
  return "unknown check \"" + k + "\"";
}

// Fills c from the words of a command line; returns what is wrong, or "".
std::string parseCommand(const Words& w, Command& c) {
  // parse() skips lines without words, so w[0] exists here.
  const std::string& k = w[0];
  auto n = w.size();
  // Reads the words from index from on as numbers and accepts count to count + optional of them.
  // For move 10 20 500 there are 4 words, so 4 - 1 = 3 arguments where 2 or 3 are allowed.
  auto nums = [&](std::size_t from, std::size_t count, std::size_t optional = 0) -> std::string {
    if (n - from < count || n - from > count + optional)
      return "wrong number of arguments for " + k;
    for (std::size_t i = from; i < n; ++i) {
      double d;
      if (!number(w[i], d)) return k + " needs numbers, found \"" + w[i] + "\"";
      c.numbers.push_back(d);
    }
    return "";
  };
  auto onePath = [&]() -> std::string {
    if (n != 2) return k + " takes one PATH";
    c.args = {w[1]};
    return "";
  };
  // The comma operator sets the op first and then returns the helper's message.
  if (k == "tap") return c.op = Op::Tap, onePath();
  if (k == "locate") return c.op = Op::Locate, onePath();
  if (k == "press") return c.op = Op::Press, onePath();
  if (k == "tapxy") return c.op = Op::TapXY, nums(1, 2);
  if (k == "pressxy") return c.op = Op::PressXY, nums(1, 2);
  if (k == "move") {
    c.op = Op::Move;
    if (auto e = nums(1, 2, 1); !e.empty()) return e;
    if (c.numbers.size() > 2 && c.numbers[2] < 0) return "move needs a time of 0 or more";
    // The third number is the optional time; w[3] is the same value as the script spelled it.
    return c.numbers.size() > 2 && c.numbers[2] > kMaxMillis ? timeFault(k, w[3]) : "";
  }
  if (k == "release") return c.op = Op::Release, n == 1 ? "" : "release takes nothing";
  if (k == "drag") {
    c.op = Op::Drag;
    if (n != 4 || w[2] != "to") return "expected: drag PATH to PATH";
    c.args = {w[1], w[3]};
    return "";
  }
  if (k == "wait") {
    c.op = Op::Wait;
    if (auto e = nums(1, 1); !e.empty()) return e;
    if (c.numbers[0] < 0) return "wait needs a time of 0 or more";
    return c.numbers[0] > kMaxMillis ? timeFault(k, w[1]) : "";
  }
  if (k == "key") {
    c.op = Op::Key;
    bool hardware = n == 2 && (w[1] == "back" || w[1] == "menu" || w[1] == "search");
    bool space = n == 3 && w[1] == "space" && (w[2] == "down" || w[2] == "up");
    if (!hardware && !space) return "expected: key back|menu|search, or key space down|up";
    // One word for a hardware key, two for Space (space, then down or up); the runner tells them
    // apart by the first.
    c.args.assign(w.begin() + 1, w.end());
    return "";
  }
  if (k == "deactivate" || k == "activate") {
    c.op = Op::Lifecycle;
    // The command word itself is the argument, so both commands share one op and the runner tests
    // for activate.
    c.args = {k};
    return n == 1 ? "" : k + " takes nothing";
  }
  if (k == "network") {
    c.op = Op::Network;
    if (n != 2 || (w[1] != "on" && w[1] != "off")) return "expected: network on|off";
    c.args = {w[1]};
    return "";
  }
  if (k == "ad") {
    c.op = Op::AdClose;
    return n == 2 && w[1] == "close" ? "" : "expected: ad close";
  }
  if (k == "dump") {
    c.op = Op::Dump;
    if (n > 2) return "dump takes at most one FILE";
    c.args.assign(w.begin() + 1, w.end());
    return "";
  }
  if (k == "screenshot") {
    c.op = Op::Screenshot;
    if (n != 2 && n != 4) return "expected: screenshot FILE [WIDTH HEIGHT]";
    c.args = {w[1]};
    if (n == 4) {
      for (std::size_t i = 2; i < 4; ++i) {
        double d;
        // Both ends are included and fractions refused: 800 passes, 800.5 and 0 do not. The runner
        // casts these to int, so nothing is cut off there.
        if (!number(w[i], d) || d < 1 || d > 8192 || d != std::floor(d))
          return "a screenshot's size is two whole numbers from 1 to 8192, found \"" + w[i] + "\"";
        c.numbers.push_back(d);
      }
    }
    return "";
  }
  if (k == "expect") {
    c.op = Op::Expect;
    // The word expect is dropped, so w[0] in parseCheck is the kind of check; a bare expect
    // arrives as an empty list.
    return parseCheck(Words(w.begin() + 1, w.end()), c.check);
  }
  return "unknown command \"" + k + "\"";
}

}  // namespace

// Stops at the first bad line. Commands read before it stay in the result next to the error, so a
// caller has to look at the error before running them.
ParseResult parse(const std::string& source) {
  ParseResult out;
  std::istringstream in(source);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so messages give the line's place in the source.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = words(line);
    if (w && w->empty()) continue;
    Command c;
    c.line = number;
    // The line as written, without its indent, for messages. The search cannot come up empty: a
    // line that gets here holds a word or an open quote.
    c.text = line.substr(line.find_first_not_of(" \t"));
    std::string err = !w ? "a quote is not closed" : parseCommand(*w, c);
    if (!err.empty()) {
      // Reads like "3: tap: tap takes one PATH"; runFile() puts the file name in front.
      out.error = std::to_string(number) + ": " + c.text + ": " + err;
      return out;
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

}  // namespace latchkey::script
