#pragma once
// Triangle fill straight into a 32-bit ARGB memory picture: how the painter draws on software
// targets (offscreen, windows of SDL's software renderer, glow pictures). Internal to the render
// module (painter.cpp is its user); render.h is the overview.
//
// FillTriangle gives the bytes SDL2's software renderer gives for the same triangles drawn one
// by one with SDL_RenderGeometry, so a picture hardly depends on which of the two drew it.
// (Handed many triangles at once, SDL fills two that happen to make an axis-aligned rectangle as
// a rectangle, with its rectangle arithmetic; there the two may differ by a level or by a pixel
// at the edge.) FillConvex gives the same bytes for a fan in one colour, and within two levels
// for a gradient; FillHalo stands in for the bands of a glow to within a few levels (each
// says so below). What FillTriangle does:
// - vertices are cut to whole pixels as SDL does ((int) of the coordinate), then moved by the
//   viewport's corner;
// - a pixel is covered when its centre lies inside; a centre on an edge belongs to the triangle
//   only on a top or left edge, so triangles sharing an edge neither double nor miss a pixel;
// - colours are the vertex colours weighted by the pixel centre's barycentric coordinates,
//   rounded down;
// - blending is straight-alpha "over" with SDL's arithmetic: each channel becomes
//   (src * a >> 8) + (dst * (255 - a) >> 8), the target's alpha (255 * a >> 8) +
//   (dst * (255 - a) >> 8); a = 0 keeps the pixel, a = 255 replaces it.

#include <cstdint>
#include <span>

struct SDL_Vertex;

namespace sky {

// A writable picture in SDL_PIXELFORMAT_ARGB8888 and the part of it that may change.
struct RasterTarget {
  uint32_t* pixels = nullptr;  // the top-left pixel
  int stride = 0;              // pixels from one row to the next
  // Only pixels in [x0, x1) x [y0, y1) are written; the caller keeps this inside the picture.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Added to every vertex once it is cut to whole pixels (the viewport's top-left corner).
  int originX = 0, originY = 0;
};

enum class RasterBlend {
  Replace,  // the triangle's colours are written as they are (opaque triangles)
  Over,     // blended over what is there by the colours' alpha
};

void FillTriangle(const RasterTarget& target, const SDL_Vertex& a, const SDL_Vertex& b,
                  const SDL_Vertex& c, RasterBlend blend);

// A convex polygon, filled row by row with the pixels the fan of triangles (p0, pi, pi+1) would
// fill one by one. In one colour the bytes are the fan's too; in a gradient (colours an affine
// function of the position, as a shape's linear gradient is) they are within a level or two of
// the fan's, the gradient smooth across the fan's seams. Returns false, drawing nothing, for
// what it cannot fill so: other colours, a vertex off the numbers, more than 160 points, or an
// outline that is not convex once cut to whole pixels; the caller then fills the triangles.
bool FillConvex(const RasterTarget& target, std::span<const SDL_Vertex* const> points,
                RasterBlend blend);

// A ring in one colour between two closed outlines with a corner each for each other's, as a
// band of quads joins them (inner[i], inner[i + 1], outer[i + 1], outer[i]): the pixels those
// quads' triangles fill one by one, each once, in fewer steps. Returns false, drawing nothing,
// unless both outlines are convex and wind the same way once cut to whole pixels and every
// triangle of the band winds the other way (so that they tile the ring without overlap), with
// at most 160 corners; the caller then fills the triangles.
// `whole`, if given, is the picture `target` is one band of rows of (the same columns): the
// ring is judged on its rows there, so that every band of it gives the same answer.
bool FillRing(const RasterTarget& target, std::span<const SDL_Vertex* const> outer,
              std::span<const SDL_Vertex* const> inner, RasterBlend blend,
              const RasterTarget* whole = nullptr);

// Triangles that share one gradient, the colours of `corners` (the polygon they cut up) an
// affine function of the position: each filled with FillTriangle's pixels, its colours that
// function's, within two levels of FillTriangle's own. Returns false, drawing nothing, if the
// colours are no such function.
bool FillGradientTriangles(const RasterTarget& target, std::span<const SDL_Vertex* const> corners,
                           std::span<const SDL_Vertex* const> triangles, RasterBlend blend);

// A soft halo around a rectangle, blended "over" in one colour whose alpha falls with the
// distance d from the rectangle: from alpha0 at its edge to alpha1 at d1 and alpha2 at d2, then
// nothing; nothing inside the rectangle either. Alphas count 0..255. Coordinates are the
// target's pixels before the origin is added, like vertices. Each pixel is weighed half a pixel
// past its centre: triangles' vertices cut to whole pixels move back by that much on average,
// and so the halo lies where the bands of triangles it stands in for lie.
struct RasterHalo {
  float centerX = 0, centerY = 0;
  float axisX = 1, axisY = 0;  // unit direction of the first half length; the second is square
  float halfU = 0, halfV = 0;  // the rectangle's half lengths
  float radius = 0;            // its corners rounded so (a circle: both half lengths this)
  float inset = 0;             // lit at alpha0 this far inside the rectangle too
  float d1 = 0, d2 = 0;        // 0 < d1 < d2
  float alpha0 = 0, alpha1 = 0, alpha2 = 0;
  uint8_t r = 0, g = 0, b = 0;
};
void FillHalo(const RasterTarget& target, const RasterHalo& halo);

}  // namespace sky
