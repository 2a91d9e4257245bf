#pragma once

#include <cstdint>

namespace latchkey {

enum class PointerType { Press, Release, Tap };

// A selection highlight drawn around a clip's artwork.
struct Glow {
  std::uint32_t colour = 0x00FF00;  // 0xRRGGBB
  double alpha = 1;
  double blurX = 8;
  double blurY = 8;
  double strength = 5;
  int quality = 1;
  bool inner = false;
  bool knockout = false;
  friend bool operator==(const Glow&, const Glow&) = default;
};

// A reference to a clip that carries the generation of its slot: once the clip is destroyed the
// handle resolves to nothing, even if the slot is reused.
struct ClipHandle {
  std::uint32_t index = UINT32_MAX;
  std::uint32_t gen = 0;
  friend bool operator==(const ClipHandle&, const ClipHandle&) = default;
};

}  // namespace latchkey
