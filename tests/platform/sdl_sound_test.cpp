// Desktop sound on SDL's dummy audio driver: the shipped click loads and plays, plays overlap,
// and missing files or a missing device are quiet, logged once, never fatal.
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>

#include "temp_dir.h"

namespace latchkey {
namespace {

// Plays sounds through SdlSound and checks the outcome in two places: Mix_Playing(), which counts
// busy channels, and the DebugLog, which shows what was reported. The driver is picked through an
// environment variable, which must be set before the device is opened. The last test leaves
// SdlSound aside and measures the samples of the click file itself.
const std::filesystem::path kAssets = LATCHKEY_TEST_ASSET_DIR;

class SdlSoundOnDummyDevice : public testing::Test {
 protected:
  void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
  DebugLog log;
};

TEST_F(SdlSoundOnDummyDevice, TheButtonClickPlaysAndOverlaps) {
  SdlSound sound(kAssets, log);
  ASSERT_TRUE(sound.audible()) << (log.lines().empty() ? "" : log.lines()[0]);
  sound.play("Button");
  sound.play("Button");
  // With -1 SDL_mixer counts all channels, so 2 means the second play took its own channel instead
  // of cutting off the first.
  EXPECT_EQ(Mix_Playing(-1), 2);
  sound.stopAll();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

TEST_F(SdlSoundOnDummyDevice, ASoundThatCannotLoadIsLoggedOnceAndSilent) {
  test::TempDir tmp;
  std::filesystem::create_directory(tmp / "sounds");
  // The file exists but holds no valid wave data, so it fails at decoding, where "Missing" fails
  // for want of a file.
  test::spit(tmp / "sounds/Broken.wav", "RIFF....not a wave at all");
  SdlSound sound(tmp.path(), log);
  ASSERT_TRUE(sound.audible());
  struct Case {
    const char* asset;
    const char* logged;
  };
  for (const Case& c : {Case{"Missing", "Missing.wav"}, Case{"Broken", "Broken.wav"},
                        Case{"../../etc/passwd", "not a sound asset name"}}) {
    std::size_t before = log.lines().size();
    for (int i = 0; i < 3; ++i) sound.play(c.asset);
    // Three plays add one line. Counting from before keeps the cases apart, as the log grows from
    // 0 to 3 lines over the loop.
    ASSERT_EQ(log.lines().size(), before + 1) << c.asset;
    EXPECT_NE(log.lines().back().find(c.logged), std::string::npos) << log.lines().back();
  }
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlSoundWithoutDevice, LogsOneLineAndStaysSilent) {
  ::setenv("SDL_AUDIODRIVER", "latchkey-no-such-driver", 1);
  DebugLog log;
  SdlSound sound(kAssets, log);
  EXPECT_TRUE(log.lines().empty()) << "the device is not opened before it is wanted";
  EXPECT_FALSE(sound.audible());
  sound.play("Button");
  sound.play("Missing");
  sound.stopAll();
  // One line covers the whole sequence: with no device, even the missing file adds none of its
  // own.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("silent"), std::string::npos);
}

// The shipped click: short, clean at both ends so it never pops, loud enough, never clipped.
TEST(ButtonAsset, IsAShortCleanClick) {
  // No subsystem is started, since reading a wave file needs no audio device.
  ASSERT_EQ(SDL_Init(0), 0);
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  ASSERT_NE(SDL_LoadWAV((kAssets / "sounds/Button.wav").c_str(), &wav, &buf, &len), nullptr)
      << SDL_GetError();
  ASSERT_EQ(wav.format, AUDIO_S16LSB);
  ASSERT_EQ(wav.channels, 1);
  const auto* s = reinterpret_cast<const Sint16*>(buf);
  // A mono 16-bit sample takes two bytes. At 44100 Hz, for example, 4410 bytes would be 2205
  // samples, or 50 ms.
  std::size_t n = len / 2;
  double ms = 1000.0 * static_cast<double>(n) / wav.freq;
  EXPECT_GE(ms, 40);
  EXPECT_LE(ms, 60);
  int peak = 0;
  for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(s[i])));
  EXPECT_GT(peak, 32767 / 4);
  // Strictly below full scale, so a single sample at either limit fails; widening to int first
  // lets -32768 become 32768 without overflow.
  EXPECT_LT(peak, 32767);
  EXPECT_LT(std::abs(int(s[0])), 200);
  EXPECT_LT(std::abs(int(s[n - 1])), 50);
  // s points into this buffer, so it is released only after the last sample is read.
  SDL_FreeWAV(buf);
  SDL_Quit();
}

}  // namespace
}  // namespace latchkey
