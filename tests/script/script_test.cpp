/*
 * Checks the script language in two stages: parse turns text into commands or an error, and
 * script::run carries the commands out against a Driver. FakeDriver is that driver over a small
 * real stage: taps, drags and waits go through the Stage and Scheduler, while keys, network,
 * adverts and screenshots are only recorded or answered with fixed values. runScript joins both
 * steps and returns the result code and the printed text. A failing run is judged by its message,
 * which gives the script's name, the line number, the line and what was found.
 */
#include "main/script/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../runtime/symbols.h"
#include "main/script/script_runner.h"

namespace latchkey::test {
namespace {

using script::parse;

struct BadLine {
  const char* line;
  const char* message;
};

TEST(ScriptParse, ABadLineNamesItsNumberItsTextAndWhatIsWrong) {
  // Words such as inf and nan are refused as numbers, while 1e19 passes as a number and is stopped
  // by the one-hour limit.
  for (auto c :
       {BadLine{"jump 3", "unknown command \"jump\""},
        {"tap", "tap takes one PATH"},
        {"tapxy 10 ten", "tapxy needs numbers, found \"ten\""},
        {"move 1", "wrong number of arguments for move"},
        {"drag a b", "expected: drag PATH to PATH"},
        {"wait -5", "wait needs a time of 0 or more"},
        {"wait 1e19", "wait takes at most 3600000 ms (an hour), found \"1e19\""},
        {"wait 10000000000", "wait takes at most 3600000 ms (an hour), found \"10000000000\""},
        {"wait inf", "wait needs numbers, found \"inf\""},
        {"tapxy nan 3", "tapxy needs numbers, found \"nan\""},
        {"move 1 2 1e12", "move takes at most 3600000 ms (an hour), found \"1e12\""},
        {"move 1 2 -1", "move needs a time of 0 or more"},
        {"key home", "expected: key back|menu|search, or key space down|up"},
        {"key space", "expected: key back|menu|search, or key space down|up"},
        {"expect caption \"x\"", "expected: caption = \"T\" (\"\" when none shows)"},
        {"expect outlines some", "expected: outlines = PATH PATH ... or outlines live"},
        {"expect cursor pointer", "expected: cursor hand|arrow"},
        {"network maybe", "expected: network on|off"},
        {"expect text a = \"open", "a quote is not closed"},
        {"expect frame a = two", "frame must be a whole number, found \"two\""},
        {"expect flag 3 = 2", "a flag is 0 or 1, found \"2\""},
        {"expect state Score ~ 3", "unknown comparison \"~\" (use =, !=, <, >)"},
        {"expect state Score < lots", "< compares numbers, found \"lots\""},
        {"expect inventory = 1 x", "inventory holds item numbers, found \"x\""},
        {"expect store key1 full", "expected: store NAME empty|present"},
        {"screenshot x.png 1280", "expected: screenshot FILE [WIDTH HEIGHT]"},
        {"screenshot x.png 0 10",
         "a screenshot's size is two whole numbers from 1 to 8192, found \"0\""},
        {"expect wobble", "unknown check \"wobble\""}}) {
    // The bad line comes fourth, after a comment, a blank line and a good command, so the number
    // must count lines of text and not commands.
    auto r = parse("# header\n\nwait 10\n" + std::string(c.line) + "\nwait 10\n");
    ASSERT_TRUE(r.error) << c.line;
    EXPECT_EQ(*r.error, "4: " + std::string(c.line) + ": " + c.message);
  }
}

TEST(ScriptParse, QuotesCommentsAndEmptyValues) {
  auto r = parse(
      "  tap a/b   # trailing comment\n"
      "expect text status = \"say \\\"hi\\\" # not a comment\"\n"
      "expect inventory =\n"
      "drag @level/x to box/hitMc\n");
  ASSERT_FALSE(r.error) << *r.error;
  ASSERT_EQ(r.commands.size(), 4u);
  EXPECT_EQ(r.commands[0].args, std::vector<std::string>{"a/b"});
  EXPECT_EQ(r.commands[0].line, 1);
  // The escaped quotes are unpacked, and a # inside quotes does not start a comment.
  EXPECT_EQ(r.commands[1].check.values[0], "say \"hi\" # not a comment");
  // Nothing after the equals sign means an empty list, which is how a script asks for an empty
  // inventory; it is not an error.
  EXPECT_TRUE(r.commands[2].check.values.empty());
  EXPECT_EQ(r.commands[3].args, (std::vector<std::string>{"@level/x", "box/hitMc"}));
}

// A driver over a small stage: a button that counts taps into a text field, a drop target.
class FakeDriver : public script::Driver {
 public:
  StageFixture f;
  ClipRef root, btn, status, item, box;
  std::vector<std::string> calls;
  bool quit_ = false;
  int taps = 0;

  FakeDriver() {
    f.log.line("first line");
    f.log.line("second line");
    // btn spans 10 to 110 by 10 to 50 with its centre at (60,30). item is drawn around its own
    // origin, so setting its position to the pointer centres it there. hitMc starts at (600,300).
    root = f.mount(
        Sym("root")
            .child("btn", Sym("btn").box({0, 0, 100, 40}), 1, 1, 10, 10)
            .child("status", Sym("status").text("idle"), 1, 1, 10, 100)
            .child("item", Sym("item").box({-10, -10, 20, 20}), 1, 1, 300, 300)
            .child("box",
                   Sym("box").child("hitMc", Sym("hit").box({0, 0, 50, 50}, GraphicKind::DropArea)),
                   1, 1, 600, 300));
    btn = root.child("btn");
    status = root.child("status");
    item = root.child("item");
    box = root.child("box");
    btn.on(PointerType::Tap, f.owner.token(), "count",
           [this](const PointerEvent&) { status.setText("tapped " + std::to_string(++taps)); });
    // A press on item starts the drag: from then on it is moved once a stage frame to where the
    // pointer is, so time has to pass between press and release for it to arrive.
    item.on(PointerType::Press, f.owner.token(), "drag", [this](const PointerEvent&) {
      f.stage.onFrame(f.owner.token(), "follow", [this] {
        Point p = f.stage.pointer();
        item.setPosition(p.x, p.y);
      });
      f.stage.onRelease(f.owner.token(), "drop", [this](const PointerEvent&) {
        f.stage.offFrame(f.owner.token(), "follow");
        // The drop is judged by the boxes of item and hitMc at the moment of release, not by the
        // pointer's own place.
        status.setText(item.overlaps(box.child("hitMc")) ? "dropped in" : "missed");
      });
    });
  }
  Stage& stage() override { return f.stage; }
  Scheduler& clock() override { return f.clock; }
  const DebugLog& log() const override { return f.log; }
  ClipRef levelClip() override { return box; }
  void key(std::string_view k) override {
    calls.push_back("key " + std::string(k));
    if (k == "back") quit_ = true;
  }
  void lifecycle(bool a) override { calls.push_back(a ? "activate" : "deactivate"); }
  void network(bool on) override { calls.push_back(on ? "net on" : "net off"); }
  void closeFullScreenAd() override { calls.push_back("ad close"); }
  nlohmann::json dump() override { return {{"taps", taps}}; }
  // Keeps the name and size instead of writing a picture, and refuses one path so that the failure
  // message can be tested.
  bool screenshot(const std::string& file, int w, int h) override {
    shots.push_back(file + " " + std::to_string(w) + "x" + std::to_string(h));
    return file != "/nope/x.png";
  }
  std::vector<std::string> shots;
  // An empty result means that there is no such field, which the runner reports apart from a wrong
  // value.
  std::optional<nlohmann::json> state(std::string_view n) override {
    if (n == "taps") return taps;
    if (n == "GAME_STARTED") return taps > 0;
    return std::nullopt;
  }
  std::optional<int> flag(int n) override { return n == 3 ? std::optional<int>(1) : 0; }
  std::optional<std::vector<int>> inventory() override { return std::vector<int>{5, 2}; }
  // 0 is a store that exists but is empty, 17 one that holds something; for other names there is
  // no store at all.
  std::optional<std::size_t> storeSize(std::string_view n) override {
    if (n == "key1") return 0;
    if (n == "key2") return 17;
    return std::nullopt;
  }
  bool opened(std::string_view url) const override { return url == "https://example.org/x"; }
  bool openedPage(std::string_view page) const override { return page == "hints/room1.html"; }
  std::optional<bool> adShown(std::string_view kind) const override {
    if (kind == "banner") return true;
    if (kind == "interstitial") return false;
    return std::nullopt;
  }
  bool quit() const override { return quit_; }
  void revealKey(bool down) override { revealing = down; }
  std::optional<std::string> caption() override { return std::string(taps > 0 ? "brass key" : ""); }
  // While revealing: the button and the drop area, and the status text too when it is made to
  // claim an outline it has no tap for.
  std::optional<std::vector<Outline>> outlines() override {
    std::vector<Outline> out;
    if (!revealing) return out;
    out.push_back({Outline::Kind::Tap, btn.bounds(), btn.path()});
    out.push_back({Outline::Kind::Drop, box.child("hitMc").bounds(), box.child("hitMc").path()});
    if (outlineStatus) out.push_back({Outline::Kind::Tap, status.bounds(), status.path()});
    return out;
  }
  bool hand() override { return static_cast<bool>(f.stage.liveTarget(f.stage.pointer())); }
  bool revealing = false;
  bool outlineStatus = false;
};

// Returns 0 when the script ran to its end and 1 when a line failed; err then holds the text that
// the run printed. The source must parse, as parse errors have tests of their own.
int runScript(FakeDriver& d, const std::string& src, std::string* err = nullptr) {
  auto parsed = parse(src);
  EXPECT_FALSE(parsed.error) << *parsed.error;
  std::ostringstream out;
  int rc = script::run(parsed.commands, d, "t.script", out);
  if (err) *err = out.str();
  return rc;
}

TEST(ScriptRun, TapsPressesDragsWaitsAndExpects) {
  FakeDriver d;
  std::string err;
  // One stage carries over from line to line. The counts add up: tap, tapxy, then press and
  // release at btn make three taps, hence the check that taps is no longer 2. The second drag
  // starts from where the first one left item.
  int rc = runScript(d,
                     "tap btn\n"
                     "expect text status = \"tapped 1\"\n"
                     "tapxy 50 30\n"
                     "expect state taps = 2\n"
                     "expect state taps > 1\n"
                     "expect state GAME_STARTED = true\n"
                     "press btn\n"
                     "release\n"
                     "expect state taps != 2\n"
                     "drag item to box/hitMc\n"
                     "expect text status = \"dropped in\"\n"
                     "drag item to btn\n"
                     "expect text status = \"missed\"\n"
                     "wait 250\n"
                     "expect visible @level/hitMc\n"
                     "expect absent nothing/here\n"
                     "expect flag 3 = 1\n"
                     "expect inventory = 5 2\n"
                     "expect store key1 empty\n"
                     "expect store key2 present\n"
                     "expect opened \"https://example.org/x\"\n"
                     "expect log order \"first\" \"second\"\n"
                     "expect ad banner shown\n"
                     "expect ad interstitial hidden\n"
                     "screenshot a.png\n"
                     "screenshot b.png 1280 720\n"
                     "network off\n"
                     "deactivate\n"
                     "key back\n"
                     "expect quit\n",
                     &err);
  EXPECT_EQ(rc, 0) << err;
  // Only the two drags at 400 ms each and the wait take virtual time: 2 * 400 + 250 = 1050 ms.
  // Taps, checks and the other commands take none.
  EXPECT_EQ(d.f.clock.now(), 2 * 400 + 250);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"net off", "deactivate", "key back"}));
  EXPECT_EQ(d.shots, (std::vector<std::string>{"a.png 800x480", "b.png 1280x720"}));
}

struct Failing {
  const char* script;
  const char* message;
};

TEST(ScriptRun, AFailingLineStopsTheRunWithWhatWasFound) {
  for (auto c : {Failing{"expect text status = \"busy\"", "found \"idle\""},
                 {"expect text status = state taps", "found \"idle\", taps is 0"},
                 {"expect hidden btn", "found it visible"},
                 {"tap ghost", "found no object at ghost"},
                 {"expect label btn = a2", "found label \"\""},
                 {"expect position btn = 10 11", "found 10 10"},
                 {"expect state nothing = 1", "found no field nothing"},
                 {"expect state taps < 0", "found 0"},
                 {"expect flag 4 = 1", "found 0"},
                 {"expect inventory =", "found 5 2"},
                 {"expect store key3 empty", "found no store \"key3\""},
                 {"expect log \"never\"", "found no such line in the debug log"},
                 {"expect log order \"second\" \"first\"",
                  "found no line with \"first\" after the ones before it"},
                 {"expect ad video shown", "found no advert kind \"video\""},
                 {"screenshot /nope/x.png", "could not write /nope/x.png"},
                 {"expect quit", "found the app still running"},
                 {"key back\ntap btn", "the app has quit; only expect lines may follow"}}) {
    FakeDriver d;
    std::string err;
    EXPECT_EQ(runScript(d, std::string("wait 10\n") + c.script + "\nwait 10\n", &err), 1)
        << c.script;
    // Without a line break rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken.
    std::string lastLine = std::string(c.script).substr(std::string(c.script).rfind('\n') + 1);
    int line = std::string(c.script).find('\n') == std::string::npos ? 2 : 3;
    // The whole output is compared, so the run must print this one line and nothing from the lines
    // after it.
    EXPECT_EQ(err, "t.script:" + std::to_string(line) + ": " + lastLine + ": " + c.message + "\n");
  }
}

// The reveal key, the caption, the outlines and the pointer's look, passing and failing.
TEST(ScriptRun, CaptionOutlinesAndCursorChecks) {
  FakeDriver d;
  std::string err;
  // Both orders of the same two paths pass, so the order of outlines does not matter. The cursor
  // is a hand over btn at (50,30) and an arrow at (400,50), where the scene has nothing.
  EXPECT_EQ(runScript(d,
                      "expect caption = \"\"\n"
                      "expect outlines =\n"
                      "key space down\n"
                      "expect outlines = btn box/hitMc\n"
                      "expect outlines = box/hitMc btn\n"
                      "expect outlines live\n"
                      "key space up\n"
                      "expect outlines =\n"
                      "tap btn\n"
                      "expect caption = \"brass key\"\n"
                      "move 50 30\n"
                      "expect cursor hand\n"
                      "move 400 50\n"
                      "expect cursor arrow\n",
                      &err),
            0)
      << err;
  // Here a part of the message is enough. The paths found are listed with box/hitMc first although
  // the driver gives btn first, so the order is not the driver's.
  for (auto c : {Failing{"key space down\nexpect outlines = btn", "found box/hitMc btn"},
                 {"expect outlines = btn", "found nothing outlined"},
                 {"expect outlines = ghost", "found no object at ghost"},
                 {"expect caption = \"brass key\"", "found \"\""},
                 {"move 400 50\nexpect cursor hand", "found the arrow"}}) {
    FakeDriver f;
    EXPECT_EQ(runScript(f, std::string(c.script) + "\n", &err), 1) << c.script;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.script << ": " << err;
  }
  // An outline on something that takes no tap is caught at its centre.
  FakeDriver stale;
  // status is a plain text with no tap handler on it or on root, so a tap at its centre, (60,110),
  // reaches nothing. hitMc has no handler either but is outlined as a drop area, and passes.
  stale.outlineStatus = true;
  EXPECT_EQ(runScript(stale, "key space down\nexpect outlines live\n", &err), 1);
  EXPECT_NE(err.find("found status outlined, but a tap at its centre reaches nothing"),
            std::string::npos)
      << err;
}

TEST(ScriptRun, ACoveredOrLockedObjectIsNotReached) {
  FakeDriver d;
  d.root.setPointerEnabled(false);
  // A tap command succeeds even when nothing takes the tap; only the check after it shows that btn
  // was not reached.
  EXPECT_EQ(runScript(d, "tap btn\nexpect text status = \"idle\"\n"), 0);
  d.root.setPointerEnabled(true);
  // item is a later child of root and so lies over btn. It is not inside btn, so the tap does not
  // bubble there.
  d.item.setPosition(60, 30);  // the item now lies over the button's centre
  EXPECT_EQ(runScript(d, "tap btn\nexpect state taps = 0\n"), 0);
}

TEST(ScriptRun, MoveStepsThePointerOverVirtualTime) {
  FakeDriver d;
  std::vector<Point> seen;
  d.f.stage.onFrame(d.f.owner.token(), "probe", [&] { seen.push_back(d.f.stage.pointer()); });
  // The first move has no time and jumps at once without a frame. The second is spread over 500
  // ms, five frames, so the pointer is 100 / 5 = 20 further on at each.
  EXPECT_EQ(runScript(d, "move 0 0\nmove 100 0 500\n"), 0);
  ASSERT_EQ(seen.size(), 5u);  // 10 frames a second
  EXPECT_EQ(seen.front(), (Point{20, 0}));
  EXPECT_EQ(seen.back(), (Point{100, 0}));
}

}  // namespace
}  // namespace latchkey::test
