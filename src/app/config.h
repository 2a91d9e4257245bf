#pragma once

#include <array>
#include <string_view>

namespace latchkey::config {

// Everything the game is configured with, compiled in. There is no settings screen.

// Advert units of the advertising network.
inline constexpr std::string_view kBannerUnitId = "ca-app-pub-7712604031538260/2841900517";
inline constexpr std::string_view kInterstitialUnitId = "ca-app-pub-7712604031538260/6108350284";
inline constexpr std::string_view kRewardedUnitId = "ca-app-pub-7712604031538260/9174423560";

// Opened from the instructions page.
inline constexpr std::string_view kPrivacyPolicyUrl = "https://latchkey-game.example.org/privacy";

// The walkthrough video of each room, opened by the hint button; entry 0 is unused.
inline constexpr std::array<std::string_view, 4> kWalkthroughUrls = {
    "",
    "https://latchkey-game.example.org/walkthrough/room-1",
    "https://latchkey-game.example.org/walkthrough/room-2",
    "https://latchkey-game.example.org/walkthrough/room-3",
};

}  // namespace latchkey::config
