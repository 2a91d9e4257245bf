#pragma once

namespace latchkey {

enum class Easing {
  Default,  // quadratic ease-out: quick start, gentle arrival
  SineIn,   // slow start, arrives at full speed
  Linear,
};

// Eased progress for t in [0, 1].
double ease(Easing e, double t);

}  // namespace latchkey
