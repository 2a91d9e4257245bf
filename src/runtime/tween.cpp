/*
 * Maps linear progress to eased progress through tweeny's curves; t is clamped first, so times
 * before or after the range give the end values.
 */
#include "runtime/tween.h"

#include <tweeny/easing.h>

#include <algorithm>

namespace latchkey {

double ease(Easing e, double t) {
  float p = static_cast<float>(std::clamp(t, 0.0, 1.0));
  switch (e) {
    case Easing::SineIn:
      return tweeny::easing::sinusoidalIn.run(p, 0.0, 1.0);
    case Easing::Linear:
      return tweeny::easing::linear.run(p, 0.0, 1.0);
    case Easing::Default:
      break;
  }
  return tweeny::easing::quadraticOut.run(p, 0.0, 1.0);
}

}  // namespace latchkey
