/*
 * Provides the vector arithmetic and the 2D affine map on which transform hierarchies are built.
 * Affine2 maps are made from a translation, angle and scale, chained with operator*, and undone
 * with Inverse. Degenerate input, such as a zero-length vector or a map with determinant zero,
 * gives a defined result instead of a division by zero.
 */
#pragma once
// Small vector types in world units (1 unit = 1 m). Angles are degrees about z unless a name says
// otherwise.

#include <cmath>

namespace sky {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.f;
inline constexpr float kRadToDeg = 180.f / kPi;

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  // The unit vector, or zero for a (near) zero vector.
  Vec2 Normalized() const {
    const float len = Length();
    return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  // Moves `from` toward `to` by at most `maxDelta`.
  static Vec2 MoveTowards(Vec2 from, Vec2 to, float maxDelta) {
    const Vec2 d = to - from;
    const float len = d.Length();
    // Returning the target itself avoids overshoot and rounding drift on arrival. From (0, 0) to
    // (3, 4) the length is 5, so a maxDelta of 2 gives (1.2, 1.6), while 5 or more gives exactly
    // (3, 4).
    if (len <= maxDelta || len == 0.f) return to;
    return from + d / len * maxDelta;
  }
};

constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Rotates v by `degrees` counter-clockwise.
inline Vec2 Rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace sky

namespace sky {

// A 2D affine map (rotation, scale, translation) used for transform hierarchies.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;  // columns (a, b) and (c, d): images of x and y axes
  float tx = 0, ty = 0;

  static Affine2 FromTRS(Vec2 t, float degrees, Vec2 s) {
    const float r = degrees * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    // Scale acts first, then rotation, then translation. With scale (2, 1), 90 degrees and
    // translation (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, so it suits offsets and directions, but the scale still changes
  // their length.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The product applies o first and this map second, so a parent's map belongs on the left of its
  // child's.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  Affine2 Inverse() const {
    const float det = Determinant();
    // A map that flattens an axis has no inverse. Using 0 here makes every coefficient zero, so
    // the result sends all points to the origin.
    const float inv = det != 0.f ? 1.f / det : 0.f;
    const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    // The translation is undone after the linear part, so it is the negated offset passed through
    // the inverted columns.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace sky
