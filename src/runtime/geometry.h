/*
 * Points, boxes and affine transforms as plain values for placing things and moving coordinates
 * between spaces. A transform built from position, scale and rotation can be chained, inverted, or
 * applied to a box, which gives an axis-aligned box again.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace latchkey {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Axis-aligned box; an empty box (w or h <= 0) overlaps nothing.
struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  Point centre() const { return {x + w / 2, y + h / 2}; }
  // Left and top edges count, right and bottom don't, so a point on the border between two
  // adjoining boxes falls in just one.
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool intersects(const Rect& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() &&
           o.y < bottom();
  }
  Rect united(const Rect& o) const {
    // An empty box adds nothing, so its position can't stretch the result.
    if (empty()) return o;
    if (o.empty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// 2D affine transform: (x', y') = (a x + c y + tx, b x + d y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scales, then rotates, then moves: with sx 2 and 90 degrees, (1, 0) lands at about (x, y + 2).
  static Affine place(double x, double y, double sx, double sy, double rotationDeg) {
    double r = rotationDeg * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  // this ∘ o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine inverted() const {
    double det = a * d - b * c;
    // A flattening transform has no inverse; all zeros avoids the division and sends every point
    // to (0, 0).
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Box that holds the transformed corners of r.
  Rect map(const Rect& r) const {
    // Keeps an empty box empty: a rotated line would otherwise gain both width and height.
    if (r.empty()) {
      Point p = apply({r.x, r.y});
      return {p.x, p.y, 0, 0};
    }
    Point ps[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                   apply({r.right(), r.bottom()})};
    double l = ps[0].x, t = ps[0].y, rr = ps[0].x, bb = ps[0].y;
    for (const Point& p : ps) {
      l = std::min(l, p.x);
      t = std::min(t, p.y);
      rr = std::max(rr, p.x);
      bb = std::max(bb, p.y);
    }
    return {l, t, rr - l, bb - t};
  }
};

}  // namespace latchkey
