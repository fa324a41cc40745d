#pragma once
// Small value types of the render module: colours, rectangles, world bounds and sorting layers.
// render.h is the overview of the module.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/math.h"

namespace sky {

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  // From 0xRRGGBB, as designers write palette entries.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.f, static_cast<float>(rgb & 0xFF) / 255.f,
            alpha};
  }
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Channel by channel: how a tint applies to a colour.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  constexpr bool operator==(const Color&) const = default;
};

// One 8-bit RGBA pixel as stored in a Picture.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

// An axis-aligned rectangle: lower-left corner and size. Used both for normalized viewport
// rectangles (0..1) and for pixel rectangles; both have their origin at the bottom-left.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;

  static constexpr Rect FromMinMax(Vec2 lo, Vec2 hi) {
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

// An axis-aligned box in world units, as drawables report their extent.
struct Bounds {
  Vec2 min{}, max{};

  constexpr Vec2 center() const { return (min + max) * 0.5f; }
  constexpr Vec2 size() const { return max - min; }
  constexpr Vec2 extents() const { return (max - min) * 0.5f; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
  }
  void Encapsulate(Vec2 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  constexpr bool Overlaps(const Bounds& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  // A box that overlaps every other.
  static constexpr Bounds Everything() { return {{-1e30f, -1e30f}, {1e30f, 1e30f}}; }
  void Expand(float amount) {
    min -= Vec2{amount, amount};
    max += Vec2{amount, amount};
  }
  // The box around the points; a zero box at the origin for none.
  static Bounds Of(std::span<const Vec2> points) {
    if (points.empty()) return {};
    Bounds b{points[0], points[0]};
    for (Vec2 p : points) b.Encapsulate(p);
    return b;
  }
  constexpr bool operator==(const Bounds&) const = default;
};

// Sorting layers, drawn in this order (later on top). Within a layer a drawable's order in layer
// decides, then creation order.
enum class SortingLayer { Background, Far, Mid, Default, Foreground, Effects, UI };

inline constexpr SortingLayer kSortingLayers[] = {
    SortingLayer::Background, SortingLayer::Far,     SortingLayer::Mid, SortingLayer::Default,
    SortingLayer::Foreground, SortingLayer::Effects, SortingLayer::UI};

std::string_view SortingLayerName(SortingLayer layer);
// The layer of that exact name ("Mid"), or nullopt for an unknown name.
std::optional<SortingLayer> SortingLayerFromName(std::string_view name);

}  // namespace sky
