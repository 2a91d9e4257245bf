// Links: only web links leave the game, they reach the browser verbatim without a shell, and the
// launcher processes are reaped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/xdg_link_service.h"
#include "temp_dir.h"

namespace latchkey {
namespace {

TEST(LinkUrls, OnlyWebLinksWithoutControlCharactersOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/walkthrough?level=1", true},
      {"http://example.com", false},  // readable and changeable on the way
      {"HTTPS://EXAMPLE.COM/", true},
      {"https://example.com/a b", true},  // odd but harmless: no shell sees it
      {"https://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"-https://example.com", false},
      {" https://example.com", false},
      {"httpsx://example.com", false},
      {"https://example.com/\nrm -rf", false},
      {"https://example.com/\x1b[31m", false},
      {"https://example.com/\x7f", false},
      {std::string("https://example.com/\0x", 22), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.opens) << c.url;
}

// The game's own pages open from the disk; nothing else there does, however the link is spelt.
TEST(LinkUrls, FileLinksOpenOnlyTheGamesOwnPages) {
  test::TempDir tmp;
  auto pages = tmp / "assets" / "hints";
  std::filesystem::create_directories(pages / "pictures");
  std::filesystem::create_directories(tmp / "assets" / "hints x");
  test::spit(pages / "room1.html", "<p>walk</p>");
  test::spit(pages / "pictures" / "a.png", "png");
  test::spit(tmp / "assets" / "secret.html", "<p>no</p>");
  test::spit(tmp / "assets" / "hints x" / "room1.html", "<p>beside</p>");
  std::filesystem::create_symlink(tmp / "assets" / "secret.html", pages / "link.html");
  const std::string base = "file://" + pages.string();
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {pageUrl(pages, "room1.html"), true},
      {"file://localhost" + pages.string() + "/room1.html", true},
      {"FILE://" + pages.string() + "/room1.html", true},
      {pageUrl(pages, "room2.html"), false},      // not there
      {pageUrl(pages, "pictures/a.png"), false},  // not a page
      {base + "/../secret.html", false},          // climbs out
      {base + "/%2e%2e/secret.html", false},      // climbs out, escaped
      {base + "/link.html", false},               // leads out
      {pageUrl(tmp / "assets" / "hints x", "room1.html"),
       false},  // a folder that only starts alike
      {base + "/room1.html#step-2", false},
      {base + "/room1.html?x=1", false},
      {base + "/room%0a1.html", false},
      {base + "/room%1.html", false},
      {"file://evil.example" + pages.string() + "/room1.html", false},
      {"file:" + pages.string() + "/room1.html", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableUrl(c.url, pages), c.opens) << c.url;
  EXPECT_FALSE(isOpenableUrl(pageUrl(pages, "room1.html"))) << "no pages folder given";
}

TEST(LinkUrls, APageLinkIsEscapedAndReadsBackAsItsFile) {
  const std::filesystem::path pages = "/opt/Latch key/hints";
  std::string url = pageUrl(pages, "room1.html");
  EXPECT_EQ(url, "file:///opt/Latch%20key/hints/room1.html");
  EXPECT_EQ(fileOfUrl(url), std::filesystem::path("/opt/Latch key/hints/room1.html"));
  EXPECT_EQ(fileOfUrl("https://example.com/"), std::nullopt);
}

class XdgLinks : public testing::Test {
 protected:
  // A stand-in for xdg-open that writes its arguments, one per line, where the test can see them.
  std::filesystem::path fakeOpener() {
    auto script = tmp / "fake-open";
    test::spit(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                           (tmp / "args").string() + ".part\" && mv \"" + (tmp / "args").string() +
                           ".part\" \"" + (tmp / "args").string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    return script;
  }
  // Reaps until the launcher is gone; a launcher that never ends fails the test after a while.
  void reapAll(XdgLinkService& links) {
    for (int i = 0; i < 1000 && links.running() > 0; ++i) {
      links.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(links.running(), 0u);
  }

  test::TempDir tmp;
  DebugLog log;
};

TEST_F(XdgLinks, PassesTheUrlAsOneArgumentUntouched) {
  XdgLinkService links(log, fakeOpener().string());
  const std::string url = "https://example.com/a?b=1&c=$(touch pwned);d=`id`|e 'f' \"g\"";
  ASSERT_TRUE(links.open(url));
  reapAll(links);
  EXPECT_EQ(test::slurp(tmp / "args"), url + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(XdgLinks, RefusedLinksStartNothingAndLogOneLine) {
  XdgLinkService links(log, fakeOpener().string());
  EXPECT_FALSE(links.open("file:///etc/passwd"));
  EXPECT_FALSE(links.open("https://x/\n"));
  EXPECT_EQ(links.running(), 0u);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("file:///etc/passwd"), std::string::npos);
  EXPECT_EQ(log.lines()[1].find('\n'), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tmp / "args"));
}

TEST_F(XdgLinks, AMissingOpenerIsLoggedAndReportedNotThrown) {
  XdgLinkService links(log, "latchkey-no-such-opener");
  EXPECT_FALSE(links.open("https://example.com"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("latchkey-no-such-opener"), std::string::npos);
  EXPECT_EQ(links.running(), 0u);
}

TEST_F(XdgLinks, FinishedLaunchersLeaveNoZombies) {
  XdgLinkService links(log, "true");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(links.open("https://example.com/" + std::to_string(i)));
  reapAll(links);
  // Nothing is left for anyone to wait for.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace latchkey
