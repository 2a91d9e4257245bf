/*
 * Runs parsed commands one after another against a driver and stops at the first that cannot be
 * carried out or does not hold. Actions and checks both go through the driver and report a problem
 * as text, with an empty string for success. Paths are resolved afresh for each command, so no
 * object reference is kept from one line to the next. Time is virtual: wait, drag and a timed move
 * advance the clock, and due tasks are run after each command that succeeds. Running from a file
 * parses the whole script before the first command.
 */
#include "main/script/script_runner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include "runtime/json_nesting.h"

namespace latchkey::script {
namespace {

// A string comes back without its JSON quotes, so it can be compared with a script word; other
// values come back as JSON text, such as true or 12.
std::string describe(const nlohmann::json& j) {
  return j.is_string() ? j.get<std::string>() : j.dump();
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string joinInts(const std::vector<int>& v) {
  std::string out;
  for (int i : v) out += (out.empty() ? "" : " ") + std::to_string(i);
  return out.empty() ? "(empty)" : out;
}

// One run of a script. perform() carries out actions and check() answers expect lines; run() turns
// the first non-empty message from either into the printed line and the result 1.
class Runner {
 public:
  Runner(Driver& d, const std::string& file, std::ostream& err) : d_(d), file_(file), err_(err) {}

  int run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
      // Expect lines stay allowed after a quit, so that a script can still check how the run
      // ended.
      if (d_.quit() && c.op != Op::Expect)
        return fail(c, "the app has quit; only expect lines may follow");
      std::string problem = c.op == Op::Expect ? check(c.check) : perform(c);
      if (!problem.empty()) return fail(c, problem);
      // Tasks already due run before the next line, so a check that follows sees their effect.
      d_.clock().runDue();
    }
    return 0;
  }

 private:
  int fail(const Command& c, const std::string& what) {
    err_ << file_ << ":" << c.line << ": " << c.text << ": " << what << "\n";
    return 1;
  }

  // Paths start at @root or @level, or go to the stage's own lookup. For @root/door the prefix is
  // 5 characters, the rest is /door, and door is looked up below the root. A word like @rooted
  // gives an empty ref, because the rest must be empty or start with a slash.
  ClipRef resolve(const std::string& path) {
    auto below = [](ClipRef base, std::string_view rest) {
      if (rest.empty()) return base;
      if (rest.front() != '/') return ClipRef();
      return base.find(rest.substr(1));
    };
    std::string_view p = path;
    if (p.rfind("@root", 0) == 0) return below(d_.stage().root(), p.substr(5));
    if (p.rfind("@level", 0) == 0) return below(d_.levelClip(), p.substr(6));
    return d_.stage().find(p);
  }

  // Walks up through the parents: a clip that is visible itself still counts as hidden inside an
  // invisible parent, and so does one that is not in the tree.
  static bool shown(const ClipRef& c) {
    if (!c.inTree()) return false;
    for (ClipRef a = c; a; a = a.parent())
      if (!a.visible()) return false;
    return true;
  }

  // Moves the pointer to `to` in steps of one stage frame over ms of virtual time.
  void moveTo(Point to, double ms) {
    // Without a time the pointer jumps and the clock stands still.
    if (ms <= 0) {
      d_.pointerMove(to);
      return;
    }
    double fps = d_.clock().frameRate() > 0 ? d_.clock().frameRate() : 24;
    // At 24 frames a second, 300 ms gives 7.2, rounded to 7 steps. At least one step is taken, so
    // a very short move still reaches its target.
    int steps = std::max(1, static_cast<int>(std::lround(ms * fps / 1000.0)));
    Point from = d_.pointer();
    Millis done = 0;
    for (int i = 1; i <= steps; ++i) {
      double t = double(i) / steps;
      // The pointer moves before the clock does, so tasks run in this slice find it at the new
      // place.
      d_.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      // Rounds the total time so far, not each slice, so that the slices add up to the whole. 300
      // ms in 7 steps advances by 43, 43, 43, 42, 43, 43 and 43.
      Millis at = std::lround(ms * t);
      d_.clock().advance(at - done);
      done = at;
    }
  }

  // The object must be in the tree but need not be visible, and out is left alone on failure.
  // Callers send only the point, so a press there can land on another object that covers it.
  std::string centreOf(const std::string& path, Point& out) {
    ClipRef c = resolve(path);
    if (!c || !c.inTree()) return "found no object at " + path;
    out = c.bounds().centre();
    return "";
  }

  // Each case indexes args and numbers without a test, relying on the parser to have filled them
  // for that op.
  std::string perform(const Command& c) {
    Driver& s = d_;
    Point p;
    switch (c.op) {
      case Op::Tap:
      case Op::Press:
        if (auto e = centreOf(c.args[0], p); !e.empty()) return e;
        s.pointerDown(p);
        // A press leaves the pointer down for the move and release lines that follow it.
        if (c.op == Op::Tap) s.pointerUp(p);
        return "";
      case Op::TapXY:
      case Op::PressXY:
        p = {c.numbers[0], c.numbers[1]};
        s.pointerMove(p);
        s.pointerDown(p);
        if (c.op == Op::TapXY) s.pointerUp(p);
        return "";
      case Op::Move:
        moveTo({c.numbers[0], c.numbers[1]}, c.numbers.size() > 2 ? c.numbers[2] : 0);
        return "";
      case Op::Release:
        // Lets go wherever the pointer is now, so a release after a move ends at the move's
        // target.
        s.pointerUp(d_.pointer());
        return "";
      case Op::Drag: {
        Point to;
        // Both ends are found before the pointer goes down, so a missing target fails without
        // leaving a press behind. The target's place is fixed here and not followed if it moves
        // during the drag.
        if (auto e = centreOf(c.args[0], p); !e.empty()) return e;
        if (auto e = centreOf(c.args[1], to); !e.empty()) return e;
        s.pointerMove(p);
        s.pointerDown(p);
        // 300 ms of travel and 100 ms of holding still, so a drag takes 400 ms of virtual time.
        moveTo(to, 300);
        d_.clock().advance(100);
        s.pointerUp(d_.pointer());
        return "";
      }
      case Op::Wait:
        d_.clock().advance(static_cast<Millis>(std::llround(c.numbers[0])));
        return "";
      case Op::Key:
        if (c.args[0] == "space")
          d_.revealKey(c.args[1] == "down");
        else
          d_.key(c.args[0]);
        return "";
      case Op::Lifecycle:
        d_.lifecycle(c.args[0] == "activate");
        return "";
      case Op::Network:
        d_.network(c.args[0] == "on");
        return "";
      case Op::AdClose:
        d_.closeFullScreenAd();
        return "";
      case Op::Locate:
        if (auto e = centreOf(c.args[0], p); !e.empty()) return e;
        // Prints the object's centre and what a hit test finds there, which shows when something
        // else would take the tap.
        std::cout << c.args[0] << " " << p.x << " " << p.y << " hits "
                  << d_.stage().hitTest(p).path() << "\n";
        return "";
      case Op::Dump: {
        std::string text = d_.dump().dump(2);
        if (c.args.empty()) {
          std::cout << text << "\n";
          return "";
        }
        std::ofstream f(c.args[0]);
        f << text << "\n";
        // One test covers both a file that could not be opened and a failed write, since the
        // stream keeps its failed state.
        return f ? "" : "could not write " + c.args[0];
      }
      case Op::Screenshot:
        if (c.numbers.size() == 2)
          return d_.screenshot(c.args[0], static_cast<int>(c.numbers[0]),
                               static_cast<int>(c.numbers[1]))
                     ? ""
                     : "could not write " + c.args[0];
        // 800 by 480 is the size when the script gives none.
        return d_.screenshot(c.args[0], 800, 480) ? "" : "could not write " + c.args[0];
      case Op::Expect:
        // run() sends expect lines to check() instead.
        break;
    }
    return "";
  }

  // The live room's save record against the one a dump of an earlier run wrote, key by key.
  std::string compareResumed(const std::string& file) {
    std::ifstream in(file);
    if (!in) return "cannot read " + quoted(file);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // Comes before the parse, so that text nested past the limit never reaches it.
    if (nestingPastLimit(text)) return quoted(file) + " is not a dump of a live room";
    // The false makes bad JSON come back as a discarded value instead of an exception; the next
    // test picks that up.
    nlohmann::json before = nlohmann::json::parse(text, nullptr, false);
    if (before.is_discarded() || !before.contains("level") || !before["level"].is_object() ||
        !before["level"].contains("record"))
      return quoted(file) + " is not a dump of a live room";
    nlohmann::json now = d_.dump();
    if (!now.contains("level") || !now["level"].is_object()) return "found no live level";
    const nlohmann::json& was = before["level"]["record"];
    const nlohmann::json& is = now["level"]["record"];
    // Only the saved keys are compared, so a key that is new in the live record passes. contains()
    // has to come first, because reading a missing key through a const reference is undefined.
    for (auto it = was.begin(); it != was.end(); ++it)
      if (!is.contains(it.key()) || is[it.key()] != it.value())
        return "found " + it.key() + " " +
               (is.contains(it.key()) ? is[it.key()].dump() : "missing") + ", saved " +
               it.value().dump();
    return "";
  }

  // The outlined objects, as a set, against the objects the paths name.
  std::string compareOutlines(const Check& k) {
    auto os = d_.outlines();
    if (!os) return "found no live level";
    // As sets, order and repeats in the script do not matter; with no paths named, the check holds
    // when nothing is outlined.
    std::set<std::string> is, want;
    for (const Outline& o : *os) is.insert(o.path);
    for (const std::string& v : k.values) {
      ClipRef c = resolve(v);
      if (!c || !c.inTree()) return "found no object at " + v;
      // Uses the resolved object's path, not the script's spelling, so that an @level path can
      // match.
      want.insert(c.path());
    }
    if (is == want) return "";
    std::string found = "found";
    for (const std::string& p : is) found += " " + p;
    return is.empty() ? "found nothing outlined" : found;
  }

  // Each tap outline is answered, at its centre, by the object it outlines; each drop outline
  // is a shown drop area.
  std::string outlinesLive() {
    auto os = d_.outlines();
    if (!os) return "found no live level";
    for (const Outline& o : *os) {
      ClipRef c = resolve(o.path);
      if (!c || !shown(c)) return "found " + o.path + " outlined but not shown";
      // A drop area is recognised by the clip name hitMc and is not probed with a tap.
      if (o.kind == Outline::Kind::Drop) {
        if (c.name() != "hitMc") return "found " + o.path + " outlined as a drop area";
        continue;
      }
      std::string reached = d_.stage().liveTarget(o.box.centre()).path();
      if (reached != o.path)
        return "found " + o.path + " outlined, but a tap at its centre reaches " +
               (reached.empty() ? std::string("nothing") : reached);
    }
    return "";
  }

  std::string compareState(const Check& k) {
    auto j = d_.state(k.subject);
    // A field that is not there fails whatever the comparison, so != does not hold for it either.
    if (!j) return "found no field " + k.subject;
    const std::string& want = k.values[0];
    double wn = 0;
    bool wantNumber = false;
    // std::stod reads a leading number and throws when there is none. For 12px it gives 12 with
    // used at 2 of 4 characters, so the word is not a number. After a throw wantNumber stays false
    // and the word is compared as text.
    try {
      std::size_t used = 0;
      wn = std::stod(want, &used);
      wantNumber = used == want.size();
    } catch (...) {
    }
    bool holds;
    if (k.op == "<" || k.op == ">") {
      if (!j->is_number()) return "found " + describe(*j) + ", not a number";
      double v = j->get<double>();
      // wn is used without looking at wantNumber, because the parser lets only numbers through for
      // < and >.
      holds = k.op == "<" ? v < wn : v > wn;
    } else {
      // Compared by type where both sides fit: booleans as booleans, numbers within 1e-9 so that 3
      // equals 3.0, and the rest as text.
      bool same;
      if (j->is_boolean() && (want == "true" || want == "false"))
        same = j->get<bool>() == (want == "true");
      else if (j->is_number() && wantNumber)
        same = std::abs(j->get<double>() - wn) < 1e-9;
      else
        same = describe(*j) == want;
      holds = k.op == "=" ? same : !same;
    }
    return holds ? "" : "found " + describe(*j);
  }

  std::string check(const Check& k) {
    ClipRef c;
    // Fills c, so a case has to call it before it uses c.
    auto needObject = [&]() -> std::string {
      c = resolve(k.subject);
      return c && c.inTree() ? "" : "found no object at " + k.subject;
    };
    switch (k.kind) {
      case CheckKind::Label:
        if (auto e = needObject(); !e.empty()) return e;
        return c.currentLabel() == k.values[0] ? "" : "found label " + quoted(c.currentLabel());
      case CheckKind::Frame:
        if (auto e = needObject(); !e.empty()) return e;
        return c.currentFrame() == std::stoi(k.values[0])
                   ? ""
                   : "found frame " + std::to_string(c.currentFrame());
      case CheckKind::Visible:
        if (auto e = needObject(); !e.empty()) return e;
        return shown(c) ? "" : "found it hidden";
      case CheckKind::Hidden:
        // A missing object fails this check; absent is the one that accepts it.
        if (auto e = needObject(); !e.empty()) return e;
        return !shown(c) ? "" : "found it visible";
      case CheckKind::Absent:
        // Does without needObject, because finding nothing is the result that passes here.
        c = resolve(k.subject);
        return !(c && c.inTree()) ? "" : "found it present";
      case CheckKind::Text: {
        if (auto e = needObject(); !e.empty()) return e;
        const std::string found = "found \"" + c.text() + "\"";
        if (k.values.size() == 1) return c.text() == k.values[0] ? "" : found;
        // The text shows a field's value.
        auto v = d_.state(k.values[1]);
        if (!v) return "found no state \"" + k.values[1] + "\"";
        return c.text() == describe(*v) ? "" : found + ", " + k.values[1] + " is " + describe(*v);
      }
      case CheckKind::Position: {
        if (auto e = needObject(); !e.empty()) return e;
        double x = std::stod(k.values[0]), y = std::stod(k.values[1]);
        // This is the clip's own x and y, not the centre that tap aims at. With 10 wanted, 10.005
        // passes and 10.02 fails.
        if (std::abs(c.x() - x) < 0.01 && std::abs(c.y() - y) < 0.01) return "";
        std::ostringstream o;
        o << "found " << c.x() << " " << c.y();
        return o.str();
      }
      case CheckKind::Flag: {
        auto v = d_.flag(std::stoi(k.subject));
        if (!v) return "found no live level";
        return *v == std::stoi(k.values[0]) ? "" : "found " + std::to_string(*v);
      }
      case CheckKind::Inventory: {
        auto inv = d_.inventory();
        if (!inv) return "found no live level";
        std::vector<int> want;
        for (auto& v : k.values) want.push_back(std::stoi(v));
        // Order counts: a wanted 1 2 does not match 2 1.
        return *inv == want ? "" : "found " + joinInts(*inv);
      }
      case CheckKind::State:
        return compareState(k);
      case CheckKind::Log:
        return d_.log().contains(k.subject) ? "" : "found no such line in the debug log";
      case CheckKind::LogOrder: {
        // Each text on a later line than the one before it.
        const auto& lines = d_.log().lines();
        std::size_t at = 0;
        for (const auto& want : k.values) {
          while (at < lines.size() && lines[at].find(want) == std::string::npos) ++at;
          if (at == lines.size())
            return "found no line with " + quoted(want) + " after the ones before it";
          // Steps past the matched line, so that one line cannot answer two texts.
          ++at;
        }
        return "";
      }
      case CheckKind::Resumed:
        return compareResumed(k.subject);
      case CheckKind::Store: {
        auto size = d_.storeSize(k.subject);
        if (!size) return "found no store " + quoted(k.subject);
        bool empty = *size == 0;
        // Both sides say whether the store should be, and is, empty. For present with size 3 both
        // are false, so the check holds.
        if ((k.op == "empty") == empty) return "";
        return "found it " +
               std::string(empty ? "empty" : "present (size " + std::to_string(*size) + ")");
      }
      case CheckKind::Opened:
        return d_.opened(k.subject) ? "" : "found that link not opened";
      case CheckKind::Ad: {
        auto s = d_.adShown(k.subject);
        // An unknown kind fails even when the script expects hidden, so a misspelt name does not
        // pass.
        if (!s) return "found no advert kind " + quoted(k.subject);
        return *s == (k.op == "shown") ? "" : "found it " + std::string(*s ? "shown" : "hidden");
      }
      case CheckKind::Page:
        return d_.openedPage(k.subject) ? ""
                                        : "found no link opened to an existing page " +
                                              quoted(k.subject) + " of the game";
      case CheckKind::Caption: {
        auto t = d_.caption();
        if (!t) return "found no live level";
        return *t == k.values[0] ? "" : "found \"" + *t + "\"";
      }
      case CheckKind::Outlines:
        return compareOutlines(k);
      case CheckKind::OutlinesLive:
        return outlinesLive();
      case CheckKind::Cursor:
        return d_.hand() == (k.subject == "hand")
                   ? ""
                   : "found the " + std::string(d_.hand() ? "hand" : "arrow");
      case CheckKind::Quit:
        return d_.quit() ? "" : "found the app still running";
    }
    return "";
  }

  // References only: the driver, the file name and the stream have to outlive the runner, which
  // run() below makes for a single call.
  Driver& d_;
  const std::string& file_;
  std::ostream& err_;
};

}  // namespace

int run(const std::vector<Command>& commands, Driver& driver, const std::string& file,
        std::ostream& err) {
  return Runner(driver, file, err).run(commands);
}

int runFile(const std::string& file, Driver& driver, std::ostream& err) {
  std::ifstream in(file);
  if (!in) {
    err << file << ": cannot read the script\n";
    return 1;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  // A mistake in the last line is found here, before a single command has touched the game.
  ParseResult parsed = parse(buf.str());
  if (parsed.error) {
    // The error already starts with its line number, so the file name and a colon complete the
    // prefix.
    err << file << ":" << *parsed.error << "\n";
    return 1;
  }
  // Tasks already due run before the first command, as they do after each later one. run() does
  // not do this itself, so code that calls it directly starts without it.
  driver.clock().runDue();
  return run(parsed.commands, driver, file, err);
}

}  // namespace latchkey::script
