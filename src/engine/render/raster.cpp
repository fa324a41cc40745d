#include "engine/render/raster.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sky {
namespace {

// Vertices farther out than this (pixels) are pulled in, so that every product below fits in
// 64 bits; nothing that far out is on any target.
constexpr float kLimit = 1 << 22;

// How many rows ahead of the one being filled its pixels are fetched from memory.
constexpr int kRowsAhead = 8;

// Doubled pixel coordinates, as SDL keeps them: pixel centres sit on odd values.
// (Left uninitialised by default: FillConvex keeps a large array of them.)
struct Point {
  int64_t x, y;
};

// floor(n / d) for d > 0, without a division: a 64-bit one costs as much as a short span of
// pixels. The floating-point estimate is within one of the answer as long as |n / d| < 2^51
// and |n| < 2^53 or n / d is small, which the clamped coordinates keep true (edge values stay
// below 2^50, colour sums are at most 255 times the area); one step each way makes it exact.
inline int64_t FloorDiv(int64_t n, int64_t d, double inverse) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) * inverse);
  int64_t r = n - q * d;
  const int64_t under = r >> 63;  // all ones when r < 0
  q += under;
  r += d & under;
  const int64_t over = ~((r - d) >> 63);  // all ones when r >= d
  return q - over;
}

// floor(m / d) kept up to date while m grows by a fixed step: no division per row or pixel.
struct FloorSteps {
  int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
  FloorSteps() = default;
  FloorSteps(int64_t m, int64_t step, int64_t divisor, double inverse) : d(divisor) {
    Start(m, inverse);
    dq = FloorDiv(step, d, inverse);
    dr = step - dq * d;
  }
  void Start(int64_t m, double inverse) {
    q = FloorDiv(m, d, inverse);
    r = m - q * d;
  }
  // Without a branch: whether the remainder wraps follows the slope, which no predictor guesses.
  void Next() {
    q += dq;
    r += dr;
    const int64_t wrap = ~((r - d) >> 63);  // all ones when r >= d
    r -= d & wrap;
    q -= wrap;
  }
  void Previous() {
    q -= dq;
    r -= dr;
    const int64_t under = r >> 63;  // all ones when r < 0
    r += d & under;
    q += under;
  }
};

// Where each span of a shaded triangle starts: floor(m / area) for the numerator m at the first
// covered pixel of a row. From one row to the next the start moves by a row step and by the few
// pixels the left edge moves, so it is stepped there instead of divided anew; a far jump (a
// shallow edge, or the left edge reaching the box) starts over with a division.
class SpanStart {
 public:
  SpanStart() = default;
  SpanStart(int64_t origin, int64_t rowStep, const FloorSteps& pixel, double inverse, int y0)
      : origin_(origin), rowStep_(rowStep), inverse_(inverse), y0_(y0), at_(pixel) {
    rowQ_ = FloorDiv(rowStep, pixel.d, inverse);
    rowR_ = rowStep - rowQ_ * pixel.d;
  }
  // The stepper for pixel `lo` of row y, ready to walk right.
  const FloorSteps& At(int y, int64_t lo) {
    constexpr int64_t kFarthestStep = 6;
    if (y == y_ + 1 && std::abs(lo - lo_) <= kFarthestStep) {
      at_.q += rowQ_;
      at_.r += rowR_;
      const int64_t wrap = ~((at_.r - at_.d) >> 63);
      at_.r -= at_.d & wrap;
      at_.q -= wrap;
      for (int64_t k = lo_; k < lo; ++k) at_.Next();
      for (int64_t k = lo; k < lo_; ++k) at_.Previous();
    } else {
      at_.Start(origin_ + rowStep_ * (y - y0_) + pixelStep_ * lo, inverse_);
    }
    y_ = y;
    lo_ = lo;
    return at_;
  }
  void SetPixelStep(int64_t pixelStep) { pixelStep_ = pixelStep; }

 private:
  int64_t origin_ = 0, rowStep_ = 0, pixelStep_ = 0, rowQ_ = 0, rowR_ = 0;
  double inverse_ = 1;
  int y0_ = 0;
  int y_ = -2;
  int64_t lo_ = 0;
  FloorSteps at_;
};

// Twice the signed area of abc' where c' = (cx, cy): positive when c' lies clockwise of ab on
// screen (y down).
int64_t Cross(Point a, Point b, int64_t cx, int64_t cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Whether the edge ab is a top or a left edge of a triangle of that winding.
bool TopLeft(Point a, Point b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// The destination's share, dst * (255 - a) >> 8 per channel, for all four channels at once
// (each product stays inside its own 16 bits).
inline uint32_t Keep(uint32_t dst, uint32_t inverse) {
  return ((((dst & 0xFF00FFu) * inverse) >> 8) & 0xFF00FFu) +
         ((((dst >> 8) & 0xFF00FFu) * inverse) & 0xFF00FF00u);
}

// The source's share, src * a >> 8 per channel, the target's alpha counting 255, from the
// colour packed as red-blue (0x00RR00BB) and alpha-green (0x00FF00GG): two products, each
// channel inside its own 16 bits.
inline uint32_t Share(uint32_t redBlue, uint32_t alphaGreen, uint32_t a) {
  return (((redBlue * a) >> 8) & 0xFF00FFu) | ((alphaGreen * a) & 0xFF00FF00u);
}
constexpr uint32_t RedBlue(uint32_t r, uint32_t b) {
  return (r << 16) | b;
}
constexpr uint32_t AlphaGreen(uint32_t g) {
  return (255u << 16) | g;
}

// Without branches: along a soft edge the alpha runs down to 0 at an unpredictable pixel. At
// a = 255 the destination keeps nothing and the colour is written whole, `opaque` being the
// colour with alpha 255.
inline uint32_t Blend(uint32_t dst, uint32_t redBlue, uint32_t alphaGreen, uint32_t opaque,
                      uint32_t a) {
  const uint32_t mixed = Share(redBlue, alphaGreen, a) + Keep(dst, 255 - a);
  const uint32_t keep = 0u - static_cast<uint32_t>(a == 0);
  const uint32_t cover = 0u - static_cast<uint32_t>(a == 255);
  return (dst & keep) | (opaque & cover) | (mixed & ~(keep | cover));
}

// The vertex cut to whole pixels, moved by the origin and doubled; false if it is off the
// numbers (NaN or infinite).
bool Snap(const RasterTarget& target, const SDL_Vertex& v, Point& out) {
  const float x = v.position.x, y = v.position.y;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  out = {2 * (int64_t{static_cast<int>(std::clamp(x, -kLimit, kLimit))} + target.originX),
         2 * (int64_t{static_cast<int>(std::clamp(y, -kLimit, kLimit))} + target.originY)};
  return true;
}

#if defined(__SSE2__)
// Blend for four pixels in one colour, alpha `a` each (32-bit lanes, 0..255): the same arithmetic
// as Blend. `color` holds the colour as 16-bit lanes b, g, r, 255 (the target's alpha counts
// 255) for two pixels, `opaque` the packed colour with alpha 255 for four.
inline __m128i BlendFourInOne(__m128i dst, __m128i a, __m128i color, __m128i opaque) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  // Each pixel's alpha spread over its four lanes.
  const __m128i a16 = _mm_packs_epi32(a, a);            // a0 a1 a2 a3 a0 a1 a2 a3
  const __m128i spread = _mm_unpacklo_epi16(a16, a16);  // a0 a0 a1 a1 a2 a2 a3 a3
  const __m128i lo = _mm_unpacklo_epi32(spread, spread), hi = _mm_unpackhi_epi32(spread, spread);
  auto mixHalf = [&](__m128i d, __m128i aa) {
    const __m128i share = _mm_srli_epi16(_mm_mullo_epi16(color, aa), 8);
    const __m128i keep = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, aa)), 8);
    return _mm_add_epi16(share, keep);
  };
  const __m128i mixed = _mm_packus_epi16(mixHalf(_mm_unpacklo_epi8(dst, zero), lo),
                                         mixHalf(_mm_unpackhi_epi8(dst, zero), hi));
  const __m128i none = _mm_cmpeq_epi32(a, zero);
  const __m128i all = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(none, dst), _mm_and_si128(all, opaque)),
                      _mm_andnot_si128(_mm_or_si128(none, all), mixed));
}
#endif

#if defined(__SSE2__)
// Blend for four pixels, each its own colour with its alpha in the top byte.
inline __m128i BlendFour(__m128i dst, __m128i src) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  // The source with alpha 255 (the target's alpha counts 255), and its alphas spread over
  // each pixel's four lanes.
  const __m128i alphas = _mm_srli_epi32(src, 24);
  const __m128i color = _mm_or_si128(src, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m128i a16 = _mm_packs_epi32(alphas, alphas);
  const __m128i spread = _mm_unpacklo_epi16(a16, a16);
  const __m128i lo = _mm_unpacklo_epi32(spread, spread), hi = _mm_unpackhi_epi32(spread, spread);
  auto mixHalf = [&](__m128i c, __m128i d, __m128i aa) {
    const __m128i share = _mm_srli_epi16(_mm_mullo_epi16(c, aa), 8);
    const __m128i keep = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, aa)), 8);
    return _mm_add_epi16(share, keep);
  };
  const __m128i mixed =
      _mm_packus_epi16(mixHalf(_mm_unpacklo_epi8(color, zero), _mm_unpacklo_epi8(dst, zero), lo),
                       mixHalf(_mm_unpackhi_epi8(color, zero), _mm_unpackhi_epi8(dst, zero), hi));
  const __m128i none = _mm_cmpeq_epi32(alphas, zero);
  const __m128i all = _mm_cmpeq_epi32(alphas, _mm_set1_epi32(255));
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(none, dst), _mm_and_si128(all, color)),
                      _mm_andnot_si128(_mm_or_si128(none, all), mixed));
}
#endif

// Fills pixels k = lo..hi of a row in one colour: written as it is, or blended by its alpha.
class SolidSpan {
 public:
  SolidSpan(SDL_Color c, RasterBlend blend)
      : color_(Pack(c.r, c.g, c.b, c.a)),
        share_(Share(RedBlue(c.r, c.b), AlphaGreen(c.g), c.a)),
        inverse_(255u - c.a),
        replace_(blend == RasterBlend::Replace || c.a == 255) {}
  bool invisible() const { return !replace_ && inverse_ == 255; }
  void operator()(uint32_t* row, int64_t lo, int64_t hi) const {
    if (replace_)
      for (int64_t k = lo; k <= hi; ++k) row[k] = color_;
    else
      for (int64_t k = lo; k <= hi; ++k) row[k] = share_ + Keep(row[k], inverse_);
  }

 private:
  uint32_t color_, share_, inverse_;
  bool replace_;
};

// Colours that are an affine function of the position (a gradient across a convex polygon),
// fitted to the corners' colours in the target's unrounded coordinates. A pixel takes the
// function's value half a pixel past its centre, where its fan of triangles, their corners cut
// to whole pixels, put it on average: within a level or two of what those give.
class ColorPlane {
 public:
  // False if the corners' colours are no such function (to within a level: they are rounded).
  bool Fit(std::span<const SDL_Vertex* const> points) {
    // Least squares around the corners' mean, in doubles: the normal equations of
    // c = base + dx * (x - x0) + dy * (y - y0).
    const size_t n = points.size();
    double mx = 0, my = 0;
    for (const SDL_Vertex* v : points) mx += v->position.x, my += v->position.y;
    mx /= static_cast<double>(n), my /= static_cast<double>(n);
    double sxx = 0, sxy = 0, syy = 0, sxc[4] = {}, syc[4] = {}, sc[4] = {};
    for (const SDL_Vertex* v : points) {
      const double x = v->position.x - mx, y = v->position.y - my;
      sxx += x * x, sxy += x * y, syy += y * y;
      for (int k = 0; k < 4; ++k) {
        const double c = Value(v->color, k);
        sxc[k] += x * c, syc[k] += y * c, sc[k] += c;
      }
    }
    const double det = sxx * syy - sxy * sxy;
    if (!(det > 1e-6 * (sxx + syy) * (sxx + syy)) || !(det > 0)) return false;  // a line
    x0_ = static_cast<float>(mx), y0_ = static_cast<float>(my);
    for (int k = 0; k < 4; ++k) {
      base_[k] = static_cast<float>(sc[k] / static_cast<double>(n));
      dx_[k] = static_cast<float>((sxc[k] * syy - syc[k] * sxy) / det);
      dy_[k] = static_cast<float>((syc[k] * sxx - sxc[k] * sxy) / det);
    }
    for (const SDL_Vertex* v : points)
      for (int k = 0; k < 4; ++k) {
        const float want = Value(v->color, k);
        const float got =
            base_[k] + dx_[k] * (v->position.x - x0_) + dy_[k] * (v->position.y - y0_);
        if (!(std::abs(want - got) <= 1.f)) return false;
      }
    opaque_ = true;
    for (const SDL_Vertex* v : points) opaque_ = opaque_ && v->color.a == 255;
    return true;
  }

  // `count` pixels from `row`, the first at (x, y) in the coordinates of the corners.
  void Span(uint32_t* row, int64_t x, int y, int64_t count, RasterBlend blend) const {
    // 16.16 fixed point, stepped along the row; the ends clamped to 0..255 keep every value
    // between in range.
    constexpr float kOne = 65536.f;
    int32_t value[4], step[4];
    for (int k = 0; k < 4; ++k) {
      const float at = base_[k] + dx_[k] * (static_cast<float>(x) + 1 - x0_) +
                       dy_[k] * (static_cast<float>(y) + 1 - y0_);
      const float end = at + dx_[k] * static_cast<float>(count - 1);
      const float first = std::clamp(at, 0.f, 255.99f), last = std::clamp(end, 0.f, 255.99f);
      value[k] = static_cast<int32_t>(first * kOne);
      step[k] = count > 1
                    ? static_cast<int32_t>((last - first) * kOne / static_cast<float>(count - 1))
                    : 0;
    }
    const bool replace = blend == RasterBlend::Replace || opaque_;
    {
      int64_t i = 0;
#if defined(__SSE2__)
      // Four pixels at a time; each value stays below 256 << 16, so masks put its whole part
      // in place.
      __m128i v[4], step4[4];
      for (int k = 0; k < 4; ++k) {
        v[k] = _mm_set_epi32(value[k] + 3 * step[k], value[k] + 2 * step[k], value[k] + step[k],
                             value[k]);
        step4[k] = _mm_set1_epi32(4 * step[k]);
      }
      const __m128i redMask = _mm_set1_epi32(0x00FF0000), greenMask = _mm_set1_epi32(0x0000FF00);
      const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      for (; i + 4 <= count; i += 4) {
        const __m128i pixel =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(v[0], redMask),
                                      _mm_and_si128(_mm_srli_epi32(v[1], 8), greenMask)),
                         _mm_or_si128(_mm_srli_epi32(v[2], 16),
                                      _mm_and_si128(_mm_slli_epi32(v[3], 8), alphaMask)));
        __m128i* at = reinterpret_cast<__m128i*>(row + i);
        _mm_storeu_si128(at, replace ? pixel : BlendFour(_mm_loadu_si128(at), pixel));
        for (int k = 0; k < 4; ++k) v[k] = _mm_add_epi32(v[k], step4[k]);
      }
      for (int k = 0; k < 4; ++k) value[k] += static_cast<int32_t>(i) * step[k];
#endif
      if (replace) {
        for (; i < count; ++i) {
          row[i] =
              Pack(static_cast<uint32_t>(value[0]) >> 16, static_cast<uint32_t>(value[1]) >> 16,
                   static_cast<uint32_t>(value[2]) >> 16, static_cast<uint32_t>(value[3]) >> 16);
          for (int k = 0; k < 4; ++k) value[k] += step[k];
        }
        return;
      }
      row += i;
      count -= i;
    }
    for (int64_t i = 0; i < count; ++i) {
      const uint32_t r = static_cast<uint32_t>(value[0]) >> 16;
      const uint32_t g = static_cast<uint32_t>(value[1]) >> 16;
      const uint32_t b = static_cast<uint32_t>(value[2]) >> 16;
      const uint32_t a = static_cast<uint32_t>(value[3]) >> 16;
      row[i] = Blend(row[i], RedBlue(r, b), AlphaGreen(g), Pack(r, g, b, 255), a);
      for (int k = 0; k < 4; ++k) value[k] += step[k];
    }
  }

 private:
  static float Value(SDL_Color c, int k) {
    return static_cast<float>(k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a);
  }
  float x0_ = 0, y0_ = 0, base_[4] = {}, dx_[4] = {}, dy_[4] = {};
  bool opaque_ = false;
};

constexpr size_t kMostCorners = 160;

// The corners cut to whole pixels, with the first two again at the end (the outline goes
// round); false if a corner is off the numbers.
bool SnapOutline(const RasterTarget& target, std::span<const SDL_Vertex* const> points, Point* p) {
  const size_t n = points.size();
  for (size_t k = 0; k < n; ++k)
    if (!Snap(target, *points[k], p[k])) return false;
  p[n] = p[0];
  p[n + 1] = p[1];
  return true;
}

// Twice the snapped outline's signed area if it goes down once and up once (from its top vertex
// to its bottom one and back) and, if `convex`, turns the same way at every corner (straight on
// allowed, doubling back not). Convex so, the fan's triangles all wind the polygon's way and tile
// it without overlap. Empty if it is not; 0 if it is flat.
std::optional<int64_t> OutlineArea(const Point* p, size_t n, bool convex) {
  int64_t signedArea = 0;
  for (size_t k = 1; k + 1 < n; ++k) signedArea += Cross(p[0], p[k], p[k + 1].x, p[k + 1].y);
  if (signedArea == 0) return 0;
  const bool clockwise = signedArea > 0;
  auto vertical = [&](size_t k) {  // the sign of edge k's move in y
    const int64_t dy = p[k + 1].y - p[k].y;
    return dy > 0 ? 1 : dy < 0 ? -1 : 0;
  };
  int previous = 0, upDown = 0;
  for (size_t k = n; k-- > 0 && previous == 0;) previous = vertical(k);
  for (size_t k = 0; k < n; ++k) {
    const Point a = p[k], b = p[k + 1], next = p[k + 2];
    const int64_t turn = Cross(a, b, next.x, next.y);
    if (convex && (clockwise ? turn < 0 : turn > 0)) return std::nullopt;
    if (convex && turn == 0 && (b.x - a.x) * (next.x - b.x) + (b.y - a.y) * (next.y - b.y) < 0)
      return std::nullopt;
    const int now = vertical(k);
    if (now != 0 && now != previous) ++upDown, previous = now;
  }
  if (upDown != 2) return std::nullopt;
  return signedArea;
}

// Where each row crosses a snapped outline that goes down once and up once (OutlineArea not 0):
// the pixels inside its edge on either side, under the same test and top-left rule as
// triangles with those edges, asked for row after row going down. The two chains down from the
// top vertex: one along the outline's order, one against it. Each row centre lies on exactly one
// edge of each (no centre is level with a vertex); a convex outline covers the pixels inside
// both, as its fan's triangles do.
class OutlineRows {
 public:
  // Pixels are counted from x0; rows at or below y1 are never asked for.
  OutlineRows(const Point* p, size_t n, bool clockwise, int x0, int y1)
      : p_(p), n_(n), clockwise_(clockwise), sign_(clockwise ? 1 : -1), x0_(x0), y1_(y1) {
    minY_ = p[0].y, maxY_ = p[0].y;
    for (size_t k = 1; k < n; ++k) {
      maxY_ = std::max(maxY_, p[k].y);
      if (p[k].y < minY_) minY_ = p[k].y, top_ = k;
    }
  }
  int64_t minY() const { return minY_; }
  int64_t maxY() const { return maxY_; }

  // Row y's pixels from lo on are inside the left edge, those up to hi inside the right one
  // (counted from x0, not cut to the target; no row: lo > hi). False once the outline is
  // behind.
  [[gnu::always_inline]] bool Row(int y, int64_t& lo, int64_t& hi) {
    lo = 1, hi = 0;
    if (done_) return false;
    if (2 * int64_t{y} + 1 < minY_) return true;  // above the outline
    if (!started_) {
      started_ = true;
      chains_[0].at = chains_[1].at = top_;
      chains_[0].step = 1;
      chains_[1].step = static_cast<int>(n_ - 1);
      if (!EdgeAt(chains_[0], y) || !EdgeAt(chains_[1], y)) return !(done_ = true);
    }
    for (Chain& ch : chains_)
      if (y >= ch.rowsEnd && !EdgeAt(ch, y)) return !(done_ = true);
    const FloorSteps& l = chains_[0].lower ? chains_[0].bound : chains_[1].bound;
    const FloorSteps& r = chains_[0].lower ? chains_[1].bound : chains_[0].bound;
    if (chains_[0].lower != chains_[1].lower) lo = -l.q, hi = r.q;
    chains_[0].bound.Next();
    chains_[1].bound.Next();
    return true;
  }

 private:
  struct Chain {
    size_t at = 0;    // the vertex the current edge leaves from, going down
    int step = 1;     // +1: along the outline, n - 1: against it
    int rowsEnd = 0;  // the current edge covers rows up to this one (exclusive)
    FloorSteps bound;
    bool lower = false;  // the edge bounds the row from the left
  };
  // Moves to the edge that spans row y and sets its stepping from row y on.
  bool EdgeAt(Chain& ch, int y) {
    for (;;) {
      const size_t next =
          ch.step == 1 ? (ch.at + 1 == n_ ? 0 : ch.at + 1) : (ch.at == 0 ? n_ - 1 : ch.at - 1);
      const Point a = p_[ch.at], b = p_[next];
      if (b.y / 2 > y && b.y > a.y) {
        // The edge in outline order: from -> to.
        const Point from = ch.step == 1 ? a : b, to = ch.step == 1 ? b : a;
        const int64_t dx = sign_ * -2 * (to.y - from.y), dy = sign_ * 2 * (to.x - from.x);
        const int64_t bias = TopLeft(from, to, clockwise_) ? 0 : -1;
        const int64_t w = sign_ * Cross(from, to, 2 * int64_t{x0_} + 1, 2 * int64_t{y} + 1);
        const int64_t d = std::abs(dx);
        ch.bound = FloorSteps(w + bias, dy, d, 1.0 / static_cast<double>(d));
        ch.lower = dx > 0;
        ch.rowsEnd = static_cast<int>(std::min<int64_t>(b.y / 2, y1_));
        return true;
      }
      if (b.y < a.y || next == top_) return false;  // past the bottom
      ch.at = next;
    }
  }

  const Point* p_;
  size_t n_;
  bool clockwise_;
  int64_t sign_;
  int x0_, y1_;
  int64_t minY_ = 0, maxY_ = 0;
  size_t top_ = 0;
  Chain chains_[2];
  bool done_ = false, started_ = false;
};

// Whether every corner has the same colour.
bool OneColour(std::span<const SDL_Vertex* const> points) {
  const SDL_Color c = points[0]->color;
  for (const SDL_Vertex* v : points)
    if (v->color.r != c.r || v->color.g != c.g || v->color.b != c.b || v->color.a != c.a)
      return false;
  return true;
}

struct PixelBox {
  int x0, y0, x1, y1;
};

PixelBox BoxOf(const RasterTarget& target, const Point* p, size_t n) {
  int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (size_t k = 1; k < n; ++k) {
    minX = std::min(minX, p[k].x), maxX = std::max(maxX, p[k].x);
    minY = std::min(minY, p[k].y), maxY = std::max(maxY, p[k].y);
  }
  return {static_cast<int>(std::max<int64_t>(target.x0, minX / 2)),
          static_cast<int>(std::max<int64_t>(target.y0, minY / 2)),
          static_cast<int>(std::min<int64_t>(target.x1, maxX / 2)),
          static_cast<int>(std::min<int64_t>(target.y1, maxY / 2))};
}

}  // namespace

bool FillConvex(const RasterTarget& target, std::span<const SDL_Vertex* const> points,
                RasterBlend blend) {
  const size_t n = points.size();
  if (n < 3) return false;
  const bool uniform = OneColour(points);
  ColorPlane plane;
  if (!uniform && !plane.Fit(points)) return false;
  if (n > kMostCorners) return false;
  Point p[kMostCorners + 2];
  if (!SnapOutline(target, points, p)) return false;
  const std::optional<int64_t> area = OutlineArea(p, n, true);
  if (!area) return false;
  if (*area == 0) return true;  // every triangle of the fan is flat: nothing to fill

  const SolidSpan solid(points[0]->color, blend);
  if (uniform && solid.invisible()) return true;
  const PixelBox box = BoxOf(target, p, n);
  if (box.x0 >= box.x1 || box.y0 >= box.y1) return true;
  const int64_t last = box.x1 - box.x0 - 1;
  OutlineRows rows(p, n, *area > 0, box.x0, box.y1);
  uint32_t* row = target.pixels + static_cast<ptrdiff_t>(box.y0) * target.stride + box.x0;
  int64_t lo = 0, hi = 0;
  for (int y = box.y0; y < box.y1 && rows.Row(y, lo, hi); ++y, row += target.stride) {
    lo = std::max<int64_t>(lo, 0), hi = std::min(hi, last);
    if (y + kRowsAhead < box.y1) __builtin_prefetch(row + kRowsAhead * target.stride + lo, 1);
    if (lo > hi) continue;
    if (uniform)
      solid(row, lo, hi);
    else
      plane.Span(row + lo, box.x0 + lo - target.originX, y - target.originY, hi - lo + 1, blend);
  }
  return true;
}

bool FillRing(const RasterTarget& target, std::span<const SDL_Vertex* const> outer,
              std::span<const SDL_Vertex* const> inner, RasterBlend blend,
              const RasterTarget* whole) {
  const size_t n = outer.size();
  if (n < 3 || n > kMostCorners || inner.size() != n) return false;
  if (!OneColour(outer) || !OneColour(inner)) return false;
  const SDL_Color c = outer[0]->color, ci = inner[0]->color;
  if (c.r != ci.r || c.g != ci.g || c.b != ci.b || c.a != ci.a) return false;
  Point po[kMostCorners + 2], pi[kMostCorners + 2];
  if (!SnapOutline(target, outer, po) || !SnapOutline(target, inner, pi)) return false;
  // Cut to whole pixels, small outlines are seldom quite convex; going down once and up once
  // is enough for rows to cross each edge chain once.
  const std::optional<int64_t> outerArea = OutlineArea(po, n, false);
  const std::optional<int64_t> innerArea = OutlineArea(pi, n, false);
  if (!outerArea || !innerArea || *outerArea == 0 || *innerArea == 0 ||
      (*outerArea > 0) != (*innerArea > 0))
    return false;
  // The band's triangles all wound one way (against the outlines): then the pixels they cover
  // are those inside the outer outline and not inside the inner one, each covered once, as long
  // as neither outline turns inside out anywhere (a row where a pixel lies outside both edges of
  // one of them).
  const bool clockwise = *outerArea > 0;
  for (size_t k = 0; k < n; ++k) {
    const int64_t t1 = Cross(pi[k], pi[k + 1], po[k].x, po[k].y);
    const int64_t t2 = Cross(pi[k + 1], po[k + 1], po[k].x, po[k].y);
    if (clockwise ? (t1 > 0 || t2 > 0) : (t1 < 0 || t2 < 0)) return false;
  }
  const PixelBox box = BoxOf(target, po, n);
  const SolidSpan solid(c, blend);
  if (solid.invisible()) return true;

  // Row by row: the pixels lo..hi of the outer outline less holeLo..holeHi of the inner one, as
  // at most two stretches, found for every row before any is filled. Most rings are short
  // enough for their rows to be kept on the way; taller ones are walked twice.
  struct Stretches {
    int32_t a0, b0, a1, b1;  // pixels a..b, none where a > b
  };
  constexpr int kKept = 256;
  Stretches kept[kKept];
  auto rows = [&](const PixelBox& rowsOf, auto&& each) {
    const int64_t last = rowsOf.x1 - rowsOf.x0 - 1;
    OutlineRows out(po, n, clockwise, rowsOf.x0, rowsOf.y1),
        hole(pi, n, clockwise, rowsOf.x0, rowsOf.y1);
    int64_t lo = 0, hi = 0, holeLo = 0, holeHi = 0;
    int y = rowsOf.y0;
    for (; y < rowsOf.y1 && out.Row(y, lo, hi); ++y) {
      hole.Row(y, holeLo, holeHi);
      // A pixel outside both edges of an outline: there it is turned inside out.
      if (hi + 1 < lo || holeHi + 1 < holeLo) return -1;
      lo = std::max<int64_t>(lo, 0), hi = std::min(hi, last);
      Stretches st{static_cast<int32_t>(lo), static_cast<int32_t>(hi), 1, 0};
      if (holeLo <= holeHi && lo <= hi) {
        st.b0 = static_cast<int32_t>(std::min(hi, holeLo - 1));
        st.a1 = static_cast<int32_t>(std::max(lo, holeHi + 1));
        st.b1 = static_cast<int32_t>(hi);
      }
      each(y, st);
    }
    return y;
  };
  auto none = [](int, const Stretches&) {};
  // One band of a larger picture: whether the ring goes by rows is decided on all of its rows
  // there, as it would be filled whole, so that every band decides alike. A band that neither
  // outline reaches gets nothing either way.
  if (whole) {
    const PixelBox all = BoxOf(*whole, po, n);
    if (all.x0 >= all.x1 || all.y0 >= all.y1) return true;
    if (all.y0 < box.y0 || all.y1 > box.y1) {
      const PixelBox hole = BoxOf(target, pi, n);
      if (box.y0 >= box.y1 && hole.y0 >= hole.y1) return true;
      if (rows(all, none) < 0) return false;
    }
  }
  if (box.x0 >= box.x1 || box.y0 >= box.y1) return true;
  const bool keep = box.y1 - box.y0 <= kKept;
  uint32_t* const first = target.pixels + static_cast<ptrdiff_t>(box.y0) * target.stride + box.x0;
  auto fill = [&](int y, const Stretches& st) {
    uint32_t* row = first + static_cast<ptrdiff_t>(y - box.y0) * target.stride;
    if (st.a0 <= st.b0) solid(row, st.a0, st.b0);
    if (st.a1 <= st.b1) solid(row, st.a1, st.b1);
  };
  if (keep) {
    const int end = rows(box, [&](int y, const Stretches& st) { kept[y - box.y0] = st; });
    if (end < 0) return false;
    for (int y = box.y0; y < end; ++y) {
      if (y + kRowsAhead < end)
        __builtin_prefetch(first + static_cast<ptrdiff_t>(y + kRowsAhead - box.y0) * target.stride +
                               kept[y + kRowsAhead - box.y0].a0,
                           1);
      fill(y, kept[y - box.y0]);
    }
    return true;
  }
  if (rows(box, none) < 0) return false;
  rows(box, fill);
  return true;
}

void FillHalo(const RasterTarget& target, const RasterHalo& h) {
  if (!(h.d1 > 0 && h.d2 > h.d1) || !std::isfinite(h.centerX) || !std::isfinite(h.centerY) ||
      !std::isfinite(h.halfU + h.halfV + h.d2))
    return;
  const float ux = h.axisX, uy = h.axisY;
  const float reachU = h.halfU + h.d2, reachV = h.halfV + h.d2;
  // The rows and, for each, the pixels that the rectangle widened by d2 can reach.
  // Pixel (x, y) is weighed at (x + 1, y + 1): its centre, and the half pixel by which cutting
  // vertices to whole pixels moves triangles toward the origin on average.
  const float cx = h.centerX + static_cast<float>(target.originX) - 1;
  const float cy = h.centerY + static_cast<float>(target.originY) - 1;
  const float extentY = std::abs(uy) * reachU + std::abs(ux) * reachV;
  const int y0 = std::max(target.y0, static_cast<int>(std::floor(cy - extentY)));
  const int y1 = std::min(target.y1, static_cast<int>(std::ceil(cy + extentY)) + 1);
  const float rise0 = h.alpha0, slope1 = (h.alpha1 - h.alpha0) / h.d1;
  const float slope2 = (h.alpha2 - h.alpha1) / (h.d2 - h.d1);
  const uint32_t redBlue = RedBlue(h.r, h.b), alphaGreen = AlphaGreen(h.g);
  const uint32_t opaque = Pack(h.r, h.g, h.b, 255);
  // Distances to a rounded rectangle: to the rectangle inside it by the radius, less the radius.
  const float radius = std::clamp(h.radius, 0.f, std::min(h.halfU, h.halfV));
  const float innerU = h.halfU - radius, innerV = h.halfV - radius;
#if defined(__SSE2__)
  const __m128 halfU = _mm_set1_ps(innerU), halfV = _mm_set1_ps(innerV);
  const __m128 round = _mm_set1_ps(radius), inset = _mm_set1_ps(-std::max(h.inset, 0.f));
  const __m128 d1 = _mm_set1_ps(h.d1), d2 = _mm_set1_ps(h.d2), zero = _mm_setzero_ps();
  const __m128 signBit = _mm_set1_ps(-0.f), top = _mm_set1_ps(255.f);
  const __m128 axisX = _mm_set1_ps(ux), axisY = _mm_set1_ps(uy), steps = _mm_set_ps(3, 2, 1, 0);
  const __m128 rise = _mm_set1_ps(rise0), slopeIn = _mm_set1_ps(slope1);
  const __m128 alphaMid = _mm_set1_ps(h.alpha1), slopeOut = _mm_set1_ps(slope2);
  const __m128i color16 = _mm_set_epi16(255, h.r, h.g, h.b, 255, h.r, h.g, h.b);
  const __m128i opaque4 = _mm_set1_epi32(static_cast<int>(opaque));
#endif
  for (int y = y0; y < y1; ++y) {
    const float dy = static_cast<float>(y) - cy;
    // |u| <= reachU and |v| <= reachV, u = dx * ux + dy * uy, v = dy * ux - dx * uy.
    float lo = -1e9f, hi = 1e9f;
    auto within = [&](float k, float offset, float reach) {
      if (std::abs(k) < 1e-6f) {
        if (std::abs(offset) > reach) lo = 1, hi = 0;
        return;
      }
      const float a = (-reach - offset) / k, b = (reach - offset) / k;
      lo = std::max(lo, std::min(a, b));
      hi = std::min(hi, std::max(a, b));
    };
    within(ux, dy * uy, reachU);
    within(-uy, dy * ux, reachV);
    if (lo > hi) continue;
    const int xa = std::max(target.x0, static_cast<int>(std::ceil(cx + lo)));
    const int xb = std::min(target.x1 - 1, static_cast<int>(std::floor(cx + hi)));
    if (xa > xb) continue;
    uint32_t* const px = target.pixels + static_cast<ptrdiff_t>(y) * target.stride + xa;
    if (y + kRowsAhead < y1)
      for (int x = 0; x <= xb - xa; x += 16)
        __builtin_prefetch(px + kRowsAhead * target.stride + x, 1);
    // Rounded up to whole fours where the target goes on: the pixels past the reach are weighed
    // like the others, get no light and stay as they are.
    const int count = std::min((xb - xa + 1 + 3) / 4 * 4, target.x1 - xa);
    const float dx0 = static_cast<float>(xa) - cx;
    int k = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the same arithmetic as below, without a branch, the light blended
    // as it is found; fours that get none (inside the rectangle, past the reach) are left alone.
    const __m128 rowU = _mm_set1_ps(dy * uy), rowV = _mm_set1_ps(dy * ux);
    // Along the rectangle's long sides (no pixel of the row beyond its ends) the distance is
    // the one across it, without a square root.
    const float uFirst = dx0 * ux + dy * uy, uLast = uFirst + static_cast<float>(count - 1) * ux;
    const bool beside = std::abs(uFirst) <= innerU && std::abs(uLast) <= innerU;
    for (; k + 4 <= count; k += 4) {
      const __m128 dx = _mm_add_ps(_mm_set1_ps(dx0 + static_cast<float>(k)), steps);
      const __m128 vv = _mm_sub_ps(rowV, _mm_mul_ps(dx, axisY));
      const __m128 dv = _mm_max_ps(_mm_sub_ps(_mm_andnot_ps(signBit, vv), halfV), zero);
      __m128 d;
      if (beside) {
        d = _mm_sub_ps(dv, round);
      } else {
        const __m128 uu = _mm_add_ps(_mm_mul_ps(dx, axisX), rowU);
        const __m128 du = _mm_max_ps(_mm_sub_ps(_mm_andnot_ps(signBit, uu), halfU), zero);
        const __m128 dd = _mm_add_ps(_mm_mul_ps(du, du), _mm_mul_ps(dv, dv));
        d = _mm_sub_ps(_mm_sqrt_ps(dd), round);
      }
      const __m128 lit = _mm_and_ps(_mm_cmpgt_ps(d, inset), _mm_cmplt_ps(d, d2));
      d = _mm_max_ps(d, zero);
      if (_mm_movemask_ps(lit) == 0) continue;
      const __m128 inner = _mm_add_ps(rise, _mm_mul_ps(slopeIn, d));
      const __m128 outer = _mm_add_ps(alphaMid, _mm_mul_ps(slopeOut, _mm_sub_ps(d, d1)));
      const __m128 first1 = _mm_cmplt_ps(d, d1);
      __m128 a = _mm_or_ps(_mm_and_ps(first1, inner), _mm_andnot_ps(first1, outer));
      a = _mm_min_ps(_mm_max_ps(a, zero), top);
      const __m128i alpha = _mm_cvttps_epi32(_mm_and_ps(lit, a));
      __m128i* at = reinterpret_cast<__m128i*>(px + k);
      _mm_storeu_si128(at, BlendFourInOne(_mm_loadu_si128(at), alpha, color16, opaque4));
    }
#endif
    for (; k < count; ++k) {
      const float dx = dx0 + static_cast<float>(k);
      const float du = std::max(std::abs(dx * ux + dy * uy) - innerU, 0.f);
      const float dv = std::max(std::abs(dy * ux - dx * uy) - innerV, 0.f);
      const float signedD = std::sqrt(du * du + dv * dv) - radius, d = std::max(signedD, 0.f);
      float a = d < h.d1 ? rise0 + slope1 * d : h.alpha1 + slope2 * (d - h.d1);
      a = (signedD > -std::max(h.inset, 0.f) && d < h.d2) ? std::clamp(a, 0.f, 255.f) : 0.f;
      px[k] = Blend(px[k], redBlue, alphaGreen, opaque, static_cast<uint32_t>(a));
    }
  }
}

namespace {
void FillTriangleWith(const RasterTarget& target, const SDL_Vertex& v0, const SDL_Vertex& v1,
                      const SDL_Vertex& v2, RasterBlend blend, const ColorPlane* plane);
}  // namespace

void FillTriangle(const RasterTarget& target, const SDL_Vertex& v0, const SDL_Vertex& v1,
                  const SDL_Vertex& v2, RasterBlend blend) {
  FillTriangleWith(target, v0, v1, v2, blend, nullptr);
}

bool FillGradientTriangles(const RasterTarget& target, std::span<const SDL_Vertex* const> corners,
                           std::span<const SDL_Vertex* const> triangles, RasterBlend blend) {
  if (corners.size() < 3) return false;
  ColorPlane plane;
  if (!plane.Fit(corners)) return false;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    FillTriangleWith(target, *triangles[t], *triangles[t + 1], *triangles[t + 2], blend, &plane);
  return true;
}

namespace {
void FillTriangleWith(const RasterTarget& target, const SDL_Vertex& v0, const SDL_Vertex& v1,
                      const SDL_Vertex& v2, RasterBlend blend, const ColorPlane* plane) {
  const SDL_Vertex* v[3] = {&v0, &v1, &v2};
  Point p[3];
  for (int k = 0; k < 3; ++k) {
    const float x = v[k]->position.x, y = v[k]->position.y;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    p[k] = {2 * (int64_t{static_cast<int>(std::clamp(x, -kLimit, kLimit))} + target.originX),
            2 * (int64_t{static_cast<int>(std::clamp(y, -kLimit, kLimit))} + target.originY)};
  }
  const int64_t signedArea = Cross(p[0], p[1], p[2].x, p[2].y);
  if (signedArea == 0) return;
  const bool clockwise = signedArea > 0;
  const int64_t area = std::abs(signedArea), sign = clockwise ? 1 : -1;

  // Candidate pixels: the vertices' box (its right and bottom lines hold no covered centre)
  // within the writable rectangle.
  auto lowest = [&](auto member) {
    return std::min({p[0].*member, p[1].*member, p[2].*member}) / 2;
  };
  auto highest = [&](auto member) {
    return std::max({p[0].*member, p[1].*member, p[2].*member}) / 2;
  };
  const int x0 = static_cast<int>(std::max<int64_t>(target.x0, lowest(&Point::x)));
  const int x1 = static_cast<int>(std::min<int64_t>(target.x1, highest(&Point::x)));
  const int y0 = static_cast<int>(std::max<int64_t>(target.y0, lowest(&Point::y)));
  const int y1 = static_cast<int>(std::min<int64_t>(target.y1, highest(&Point::y)));
  if (x0 >= x1 || y0 >= y1) return;

  // Edge i faces vertex i; its function w_i is that vertex's barycentric weight times the area.
  // Pixel k of a row (counted from x0) is inside edge i when w_i + bias_i + dx_i * k >= 0: from
  // -floor((w_i + bias_i) / dx_i) on if dx_i > 0 (a left edge), up to
  // floor((w_i + bias_i) / -dx_i) if dx_i < 0 (a right edge). The bias is -1 where a centre
  // exactly on the edge is not covered.
  int64_t w[3], dx[3], dy[3], bias[3];
  const int ends[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (int i = 0; i < 3; ++i) {
    const Point from = p[ends[i][0]], to = p[ends[i][1]];
    w[i] = sign * Cross(from, to, 2 * int64_t{x0} + 1, 2 * int64_t{y0} + 1);
    dx[i] = sign * -2 * (to.y - from.y);
    dy[i] = sign * 2 * (to.x - from.x);
    bias[i] = TopLeft(from, to, clockwise) ? 0 : -1;
  }

  const SDL_Color col[3] = {v0.color, v1.color, v2.color};
  auto same = [&](auto member) {
    return col[0].*member == col[1].*member && col[1].*member == col[2].*member;
  };
  const bool sameRgb = same(&SDL_Color::r) && same(&SDL_Color::g) && same(&SDL_Color::b);
  const bool uniform = sameRgb && same(&SDL_Color::a);
  if (uniform && blend == RasterBlend::Over && col[0].a == 0) return;

  // Rows above the middle vertex are bounded by the two edges from the top vertex, rows below
  // it by the two edges to the bottom one: the third edge cannot cut a row there (no pixel
  // centre lies level with a vertex), so two edges per row give SDL's three-edge test.
  int top = 0, bottom = 0;
  for (int k = 1; k < 3; ++k) {
    if (p[k].y < p[top].y) top = k;
    if (p[k].y >= p[bottom].y) bottom = k;
  }
  if (top == bottom) bottom = (top + 1) % 3;
  const int mid = 3 - top - bottom;
  const int yMid = static_cast<int>(std::clamp<int64_t>(p[mid].y / 2, y0, y1));
  const int64_t last = x1 - x0 - 1;

  // One row band between two edges; `span` fills the pixels k = lo..hi of row y.
  auto band = [&](int from, int to, int e1, int e2, auto&& span) {
    if (from >= to) return;
    const int l = dx[e1] > 0 ? e1 : e2, r = l == e1 ? e2 : e1;
    if (dx[l] <= 0 || dx[r] >= 0) return;  // only for rows a flat edge would bound: none
    auto startAt = [&](int e) {
      const int64_t d = std::abs(dx[e]);
      return FloorSteps(w[e] + bias[e] + dy[e] * (from - y0), dy[e], d,
                        1.0 / static_cast<double>(d));
    };
    FloorSteps left = startAt(l), right = startAt(r);
    uint32_t* row = target.pixels + static_cast<ptrdiff_t>(from) * target.stride + x0;
    for (int y = from; y < to; ++y, row += target.stride) {
      const int64_t lo = std::max<int64_t>(0, -left.q), hi = std::min(last, right.q);
      // Rows lie a page or more apart, beyond what the hardware fetches ahead on its own; a
      // tall narrow triangle would wait on memory at every row.
      if (y + kRowsAhead < to) __builtin_prefetch(row + kRowsAhead * target.stride + lo, 1);
      if (lo <= hi) span(row, y, lo, hi);
      left.Next();
      right.Next();
    }
  };
  auto fill = [&](auto&& span) {
    band(y0, yMid, mid, bottom, span);  // the edges from the top vertex
    band(yMid, y1, mid, top, span);     // the edges to the bottom vertex
  };

  if (uniform) {
    const SolidSpan solid(col[0], blend);
    fill([&](uint32_t* row, int, int64_t lo, int64_t hi) { solid(row, lo, hi); });
    return;
  }
  if (plane) {
    fill([&](uint32_t* row, int y, int64_t lo, int64_t hi) {
      plane->Span(row + lo, x0 + lo - target.originX, y - target.originY, hi - lo + 1, blend);
    });
    return;
  }

  // Shaded triangles: channel k of a pixel is floor(sum_i w_i * c_ik / area). The numerator at
  // pixel 0 of each row is kept up to date row by row; a span starts from it with one division
  // and steps along without any.
  const double inverseArea = 1.0 / static_cast<double>(area);
  const int channels = sameRgb ? 1 : 4;  // alpha is channel 0
  int64_t rowSum[4] = {}, rowStep[4] = {}, pixelStep[4] = {};
  SpanStart value[4];
  for (int k = 0; k < channels; ++k) {
    for (int i = 0; i < 3; ++i) {
      const int64_t ch = k == 0 ? col[i].a : k == 1 ? col[i].r : k == 2 ? col[i].g : col[i].b;
      rowSum[k] += w[i] * ch;
      rowStep[k] += dy[i] * ch;
      pixelStep[k] += dx[i] * ch;
    }
    value[k] = SpanStart(rowSum[k], rowStep[k], FloorSteps(0, pixelStep[k], area, inverseArea),
                         inverseArea, y0);
    value[k].SetPixelStep(pixelStep[k]);
  }
  auto startSpan = [&](int k, int y, int64_t lo) { return value[k].At(y, lo); };
  if (channels == 1) {
    const SDL_Color rgb = col[0];
    const uint32_t redBlue = RedBlue(rgb.r, rgb.b), alphaGreen = AlphaGreen(rgb.g);
    const uint32_t opaque = Pack(rgb.r, rgb.g, rgb.b, 255), color = Pack(rgb.r, rgb.g, rgb.b, 0);
    if (blend == RasterBlend::Replace)
      fill([&](uint32_t* row, int y, int64_t lo, int64_t hi) {
        FloorSteps alpha = startSpan(0, y, lo);
        for (int64_t k = lo; k <= hi; ++k, alpha.Next())
          row[k] = color | static_cast<uint32_t>(alpha.q) << 24;
      });
    else
      fill([&](uint32_t* row, int y, int64_t lo, int64_t hi) {
        FloorSteps alpha = startSpan(0, y, lo);
        for (int64_t k = lo; k <= hi; ++k, alpha.Next())
          row[k] = Blend(row[k], redBlue, alphaGreen, opaque, static_cast<uint32_t>(alpha.q));
      });
    return;
  }
  auto shaded = [&](auto write) {
    fill([&](uint32_t* row, int y, int64_t lo, int64_t hi) {
      FloorSteps al = startSpan(0, y, lo), r = startSpan(1, y, lo), g = startSpan(2, y, lo),
                 b = startSpan(3, y, lo);
      for (int64_t k = lo; k <= hi; ++k) {
        row[k] = write(row[k], static_cast<uint32_t>(r.q), static_cast<uint32_t>(g.q),
                       static_cast<uint32_t>(b.q), static_cast<uint32_t>(al.q));
        al.Next(), r.Next(), g.Next(), b.Next();
      }
    });
  };
  if (blend == RasterBlend::Replace)
    shaded(
        [](uint32_t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return Pack(r, g, b, a); });
  else
    shaded([](uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
      return Blend(dst, RedBlue(r, b), AlphaGreen(g), Pack(r, g, b, 255), a);
    });
}

}  // namespace

}  // namespace sky
