#pragma once
// Painter: builds vector art as coloured triangles in target pixels and hands them to SDL in the
// order they were added (SDL_RenderGeometry). Part of the render module; render.h is the overview.
//
// Coordinates are pixels of the current render target, origin top-left, y down, as SDL has them.
// Callers map their own space first (DrawContext::view for world drawing). Polygons may wind
// either way; the painter works out what "outward" means itself.
//
// Everything added is queued; Flush() draws the queue. Anything that draws by other means (text,
// textures, render-target switches) flushes first so the painter's order is kept.
//
// Given the memory surface of an offscreen software renderer, or the window of SDL's software
// renderer, the painter fills its triangles into that surface itself whenever it is the current
// target (raster.h), many times faster than SDL: triangles with SDL's bytes, convex polygons by
// rows (in one colour the same bytes, gradients within two levels), glows around rectangles by
// distance (within a few levels). It does so for memory pictures set as its target too (the glow
// of post-processing). Texture targets and accelerated renderers go through SDL.

#include <climits>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/render/raster.h"
#include "engine/render/render_types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Window;

namespace sky {

class BandPool;

class Painter {
 public:
  // `surface`: the memory surface `renderer` draws into (SDL_CreateSoftwareRenderer), or null.
  // `window`: the window `renderer` draws into, or null; if that renderer is SDL's software one,
  // its window surface is filled directly too. Both must outlive the painter.
  explicit Painter(SDL_Renderer* renderer, SDL_Surface* surface = nullptr,
                   SDL_Window* window = nullptr);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc);
  // A simple polygon (no self-crossings), convex or concave (ear clipping). `colors` holds one
  // colour per point, or a single colour for all.
  void FillPolygon(std::span<const Vec2> points, std::span<const Color> colors);
  void FillPolygon(std::span<const Vec2> points, Color color) {
    FillPolygon(points, std::span<const Color>(&color, 1));
  }
  // The polygon as the given triangles (indices into `points`, three each), as Triangulate cut
  // it; `colors` as for FillPolygon.
  void FillTriangles(std::span<const Vec2> points, std::span<const Color> colors,
                     std::span<const int> triangles);
  void FillCircle(Vec2 center, float radius, Color color);
  // A ring along a closed polygon between the offsets d0 and d1 (pixels, positive outward), the
  // colour running from c0 at d0 to c1 at d1. Outward corners are rounded, inward ones mitred.
  // In one colour, drawn into memory, the ring is filled by rows as a whole where it can be
  // (the same pixels as its quads).
  // Outlines are Band(points, -width, c, 0, c); a soft glow is Band(points, 0, c, w, clear).
  void Band(std::span<const Vec2> closedPolygon, float d0, Color c0, float d1, Color c1);
  // A two-step soft glow around a polygon: Band(points, 0, c0, d1, c1) then
  // Band(points, d1, c1, d2, c2). Around a rectangle in one colour, drawn into memory, it is
  // filled by each pixel's distance instead (smoother corners; the same falloff to within a
  // level or so), far faster than its thin triangles.
  void Glow(std::span<const Vec2> closedPolygon, Color c0, float d1, Color c1, float d2, Color c2);
  // The same around a circle given as its outline (points on it): drawn into memory in one
  // colour, filled by each pixel's distance to the circle, thousands of thin triangles fewer.
  void GlowCircle(Vec2 center, float radius, std::span<const Vec2> outline, Color c0, float d1,
                  Color c1, float d2, Color c2);

  // Draws everything queued, in order, with alpha blending.
  void Flush();
  bool empty() const { return indices_.empty(); }
  SDL_Renderer* sdl() const { return renderer_; }
  // Size in pixels of the current render target (a texture, or the renderer's output).
  Vec2 targetSize() const;

  // How many points a full circle of this pixel radius gets (smooth, yet cheap when small).
  static int CircleSegments(float pixelRadius);

  // Until cleared, flushes fill this memory picture (all of it) instead of the renderer's
  // target; it must outlive the painter's use of it.
  void SetMemoryTarget(const RasterTarget& target);
  void ClearMemoryTarget();
  // The current target as a memory picture the caller may write (the viewport and clip
  // rectangle as its writable part, SDL's queued drawing done), if the painter fills it
  // itself; null otherwise. Until UnlockTarget, draw nothing through SDL.
  const RasterTarget* LockTarget();
  void UnlockTarget();

  // How many threads fill a memory target: it is cut into that many bands of rows, each filled
  // with every queued triangle in order, so the pixels are those one thread gives. 1 fills on
  // the calling thread only; small targets and short queues always do. A painter fills on one
  // thread unless asked for more: on the game's frames, which keep their backdrop painted, more
  // threads saved little or no wall time and took 1.4 to 2 times the CPU (make bench shows
  // both). The threads start with the first fill that uses them.
  static constexpr int kMostFillThreads = 8;
  // As many threads as the machine has cores, at most kMostFillThreads.
  static int MachineFillThreads();
  void SetFillThreads(int threads);
  int fillThreads() const { return fillThreads_; }
  // The fewest pixels of fill worth a band of its own (kLeastBandPixels unless set); 0 cuts any
  // target of a few dozen rows or more into bands, whatever the work.
  static constexpr double kLeastBandPixels = 1 << 18;
  void SetLeastBandPixels(double pixels);
  // Calls fill once for each band of rows of `target` (all of it, if it is small), on as many
  // threads as the painter fills with, and returns when all are done. Each call may write only
  // the rows of the band it is handed.
  void ForEachBand(const RasterTarget& target,
                   const std::function<void(const RasterTarget&)>& fill);

 private:
  int AddVertex(Vec2 p, Color c);
  bool FillOpaqueRect(std::span<const Vec2> points, std::span<const Color> colors);
  bool FillDirect();
  void MarkConvex(size_t indexBegin, size_t points);

  SDL_Surface* DirectSurface() const;
  void FillQueue(const RasterTarget& target);
  // Lists of corners one thread fills from.
  struct Scratch {
    std::vector<const SDL_Vertex*> corners, cut;
  };
  // The queue filled into `target`, one band of `whole` (or all of it, if null).
  void FillBand(const RasterTarget& target, const RasterTarget* whole, Scratch& scratch) const;
  // How many bands to fill `pixels` (about) with `triangles` set up in each.
  int BandsFor(const RasterTarget& target, size_t triangles, double pixels) const;
  // fill(band's rows, band number) for `bands` bands of `target`, in parallel.
  void Split(const RasterTarget& target, int bands,
             const std::function<void(const RasterTarget&, int)>& fill);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  SDL_Window* window_ = nullptr;  // set only when renderer_ is SDL's software renderer
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<int> scratch_;
  std::vector<SDL_Vertex> run_;
  std::vector<Vec2> ring_;
  // Stretches of the queue's triangles that make a convex polygon (its corners in order in
  // convexPoints_), which the direct fill may fill by rows.
  // A glow around a rectangle (Glow) is a stretch too, filled by distance (`halo` >= 0 indexes
  // halos_).
  struct Convex {
    size_t indexBegin, indexEnd, pointsBegin, pointsEnd;
    int halo = -1;
    bool gradient = false;  // triangles of a concave gradient, filled with its colours
    // A band in one colour (Band): its outer outline's corners from pointsBegin, its inner
    // one's from ringSplit; its quads are stretches of their own, for when it cannot go whole.
    size_t ringSplit = 0;
  };
  bool FillRun(const RasterTarget& target, const RasterTarget* whole, const Convex& run,
               Scratch& scratch) const;
  std::vector<Convex> convex_;
  std::vector<int> convexPoints_;
  std::vector<Scratch> bandScratch_;
  // Rows [y0, y1) of the target that each of convex_ may touch, while the fill goes in bands.
  struct RunRows {
    int y0 = INT_MIN, y1 = INT_MAX;
  };
  void FindRunRows(const RasterTarget& target);
  std::vector<RunRows> runRows_;
  std::vector<RasterHalo> halos_;
  // Ends a glow just queued from `begin` (convex_ held `runs` stretches before it) as one halo,
  // when its colours allow.
  void AddHalo(RasterHalo halo, Color c0, Color c1, Color c2, size_t begin, size_t runs);
  bool memory_ = false;  // memoryTarget_ is the target
  RasterTarget memoryTarget_{};
  RasterTarget locked_{};
  SDL_Surface* lockedSurface_ = nullptr;
  int fillThreads_ = 1;
  double leastBandPixels_ = kLeastBandPixels;
  std::unique_ptr<BandPool> pool_;
};

// Splits a simple polygon into triangles (indices into `points`, three per triangle) by ear
// clipping. Returns false when the outline crosses itself; `out` then holds a fan.
bool Triangulate(std::span<const Vec2> points, std::vector<int>& out);

}  // namespace sky
