#pragma once

#include <array>
#include <string_view>

namespace latchkey::config {

// Everything the game is configured with, compiled in. There is no settings screen.

// Advert units of the advertising network.
inline constexpr std::string_view kBannerUnitId = "ca-app-pub-7712604031538260/2841900517";
inline constexpr std::string_view kInterstitialUnitId = "ca-app-pub-7712604031538260/6108350284";
inline constexpr std::string_view kRewardedUnitId = "ca-app-pub-7712604031538260/9174423560";

// Pages the game ships in the hints/ folder of its assets and opens in the browser as file://
// links, so that they work offline too.

// Opened from the instructions page: what the game stores and what its adverts are.
inline constexpr std::string_view kPrivacyPage = "privacy.html";

// The walkthrough of each room, opened by the hint button; entry 0 is unused.
inline constexpr std::array<std::string_view, 4> kWalkthroughPages = {
    "",
    "room1.html",
    "room2.html",
    "room3.html",
};

}  // namespace latchkey::config
