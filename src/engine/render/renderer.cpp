#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {
namespace {

// The glow buffer at a quarter of the viewport's size, then two halvings; the sum of the two
// most blurred levels lights the picture.
constexpr int kGlowScale = 4, kGlowLevels = 3, kGlowSum = 1;

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

bool Culled(const Camera& camera, const Drawable& d) {
  const int layer = d.gameObject().layer;
  if (layer < 0 || layer > 31) return false;
  return (camera.settings.cullingMask & (1u << layer)) == 0;
}

float SmoothStep(float e0, float e1, float x) {
  if (e1 <= e0) return x >= e1 ? 1.f : 0.f;
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// Keeps the clip rectangle of the caller and gives it back.
class ClipGuard {
 public:
  explicit ClipGuard(SDL_Renderer* r) : r_(r), enabled_(SDL_RenderIsClipEnabled(r)) {
    SDL_RenderGetClipRect(r, &rect_);
  }
  ~ClipGuard() { SDL_RenderSetClipRect(r_, enabled_ ? &rect_ : nullptr); }
  ClipGuard(const ClipGuard&) = delete;
  ClipGuard& operator=(const ClipGuard&) = delete;

 private:
  SDL_Renderer* r_;
  SDL_bool enabled_;
  SDL_Rect rect_{};
};

// The world box seen through a pixel rectangle of the target.
Bounds PixelsToWorld(const Affine2& view, const SDL_Rect& r) {
  const Affine2 inv = view.Inverse();
  const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  const float x1 = x0 + static_cast<float>(r.w), y1 = y0 + static_cast<float>(r.h);
  const Vec2 corners[4] = {inv.Apply({x0, y0}), inv.Apply({x1, y0}), inv.Apply({x1, y1}),
                           inv.Apply({x0, y1})};
  return Bounds::Of(corners);
}

// The main view drawn again into a glow picture of that size covering the viewport.
DrawContext GlowContext(const DrawContext& main, const SDL_Rect& viewport, int width, int height) {
  const float sx = static_cast<float>(width) / static_cast<float>(viewport.w);
  const float sy = static_cast<float>(height) / static_cast<float>(viewport.h);
  const Affine2 toBuffer{
      sx, 0, 0, sy, -static_cast<float>(viewport.x) * sx, -static_cast<float>(viewport.y) * sy};
  return {main.painter, main.text, main.camera, toBuffer * main.view, main.pixelsPerUnit * sy,
          main.alpha,   true};
}

// How far the glow spreads beyond what glows, in target pixels: two texels of its coarsest level.
float GlowSpread(const SDL_Rect& viewport) {
  int w = std::max(1, viewport.w / kGlowScale), h = std::max(1, viewport.h / kGlowScale);
  for (int level = 1; level < kGlowLevels && w >= 2 && h >= 2; ++level) w /= 2, h /= 2;
  return 2.f * static_cast<float>(viewport.w) / static_cast<float>(w);
}

Bounds WorldToPixels(const Affine2& view, const Bounds& b) {
  const Vec2 corners[4] = {view.Apply(b.min), view.Apply({b.max.x, b.min.y}), view.Apply(b.max),
                           view.Apply({b.min.x, b.max.y})};
  return Bounds::Of(corners);
}

}  // namespace

std::vector<Drawable*> SortedDrawables(const Scene& scene) {
  std::vector<Drawable*> out;
  for (Drawable* d : scene.FindObjectsOfType<Drawable>())
    if (d->isLive() && d->visible()) out.push_back(d);
  // Stable: the scene lists objects (and their components) in creation order.
  std::stable_sort(out.begin(), out.end(), [](const Drawable* a, const Drawable* b) {
    if (a->sortingLayer() != b->sortingLayer()) return a->sortingLayer() < b->sortingLayer();
    return a->sortingOrder() < b->sortingOrder();
  });
  return out;
}

// ---- Renderer ----

Renderer::Renderer(SDL_Renderer* renderer, SDL_Window* window)
    : Renderer(renderer, nullptr, window) {}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface, SDL_Window* window)
    : renderer_(renderer),
      surface_(ownedSurface),
      painter_(renderer, ownedSurface, window),
      text_(painter_),
      self_(std::make_shared<Renderer*>(this)) {}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("render: an offscreen target needs a positive size, not " + std::to_string(width) +
               " x " + std::to_string(height));
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error(std::string("render: cannot make an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    Log::Error(std::string("render: cannot make a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(renderer, surface, nullptr));
}

Renderer::~Renderer() {
  text_.ClearCache();
  ReleaseGlowBuffers();
  if (vignette_.texture) SDL_DestroyTexture(vignette_.texture);
  if (surface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
}

void Renderer::Clear(Color color) {
  painter_.Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                         ToByte(color.a));
  SDL_RenderClear(renderer_);
}

void Renderer::Present() {
  painter_.Flush();
  SDL_RenderPresent(renderer_);
}

void Renderer::DrawScene(Scene& scene) {
  SDL_RenderSetViewport(renderer_, nullptr);
  std::vector<Camera*> cameras;
  for (Camera* c : scene.FindObjectsOfType<Camera>())
    if (c->isLive()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    return a->settings.depth < b->settings.depth;
  });
  // The outside colour shows only outside the viewports: a camera that fills the whole target with
  // its background covers it, and the target need not be painted twice.
  const Vec2 size = targetSize();
  const bool covered = std::any_of(cameras.begin(), cameras.end(), [&](const Camera* c) {
    const Rect px = c->pixelRect(size);
    return c->settings.clearFlags == CameraClear::SolidColor && px.x <= 0 && px.y <= 0 &&
           px.x + px.width >= size.x && px.y + px.height >= size.y;
  });
  if (covered) {
    painter_.Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
  } else {
    Clear(outsideColor);
  }
  const std::vector<Drawable*> sorted = SortedDrawables(scene);
  const float alpha = scene.time().interpolationAlpha();
  ++frame_;
  for (Camera* c : cameras) DrawCameraWith(*c, sorted, alpha);
  // The pictures of cameras that no longer draw go (a scene was left, a camera destroyed).
  std::erase_if(layerCaches_, [&](const auto& entry) { return entry.second.frame != frame_; });
}

void Renderer::DrawCamera(Camera& camera) {
  DrawCameraWith(camera, SortedDrawables(camera.scene()),
                 camera.scene().time().interpolationAlpha());
}

void Renderer::DrawCameraWith(Camera& camera, const std::vector<Drawable*>& sorted, float alpha) {
  camera.lastRenderer_ = self_;
  const Vec2 size = targetSize();
  const Rect px = camera.pixelRect(size);
  if (px.width < 1 || px.height < 1) return;
  const SDL_Rect viewport{static_cast<int>(px.x), static_cast<int>(size.y - px.y - px.height),
                          static_cast<int>(px.width), static_cast<int>(px.height)};
  painter_.Flush();
  ClipGuard clip(renderer_);
  SDL_RenderSetClipRect(renderer_, &viewport);
  const bool solid = camera.settings.clearFlags == CameraClear::SolidColor;
  const Color bg = camera.settings.backgroundColor;
  const uint8_t r = ToByte(bg.r), g = ToByte(bg.g), b = ToByte(bg.b);
  const uint32_t background = 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;

  // The camera may ride on a dynamic body: it moves with the body's blended position (its scale,
  // mirrored or not, is ignored, so the rotation comes from the transform).
  const Affine2 pose = DrawPose(camera.transform(), alpha);
  DrawContext ctx{painter_,
                  text_,
                  &camera,
                  camera.ViewMatrix(size, {pose.tx, pose.ty}, camera.transform().rotation()),
                  camera.pixelsPerUnit(size),
                  alpha,
                  false};
  // Drawables are culled by their real pose while drawn at the blended one, so the view is
  // widened by more than any body moves in a step.
  Bounds view = PixelsToWorld(ctx.view, viewport);
  view.Expand(2);
  std::vector<Drawable*> drawn;
  const size_t cached =
      solid ? DrawCachedLayers(camera, sorted, ctx, viewport, background, drawn) : 0;
  if (solid && cached == 0) {
    // Into memory the painter fills itself the background goes with ordinary stores, the bytes
    // SDL would write: SDL streams a large fill past the caches, and everything drawn over it
    // next would wait on memory.
    if (const RasterTarget* target = painter_.LockTarget()) {
      FillBackground(*target, background);
      painter_.UnlockTarget();
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
      SDL_RenderFillRect(renderer_, &viewport);
    }
  }
  // The glow goes on in draw order: the glowing drawables drawn since the last glow make a
  // group, whose glow is added onto the picture just before the first later drawable that lies
  // where that glow reaches. Whatever is drawn in front of a glowing thing (a crate held before a
  // beam, the HUD) then covers its glow as it covers the thing itself. With nothing in front of
  // them, all glows go on together at the end.
  const bool glows = camera.settings.postProcessing && camera.settings.post.glowIntensity > 0;
  std::vector<Drawable*> group;
  Bounds reach{};  // the group's glow in target pixels, inside the viewport
  const float spread = GlowSpread(viewport);
  const Bounds port{
      {static_cast<float>(viewport.x), static_cast<float>(viewport.y)},
      {static_cast<float>(viewport.x + viewport.w), static_cast<float>(viewport.y + viewport.h)}};
  auto join = [&](Drawable* d) {
    Bounds b = WorldToPixels(ctx.view, d->drawnBounds());
    b.Expand(spread);
    if (group.empty())
      reach = b;
    else
      reach.Encapsulate(b.min), reach.Encapsulate(b.max);
    group.push_back(d);
  };
  auto covers = [&](const Drawable& d) {
    const Bounds b = WorldToPixels(ctx.view, d.drawnBounds());
    return b.Overlaps(reach) && b.Overlaps(port) && reach.Overlaps(port);
  };
  if (glows)
    for (Drawable* d : drawn)
      if (d->glows()) join(d);
  for (size_t i = cached; i < sorted.size(); ++i) {
    Drawable* d = sorted[i];
    if (Culled(camera, *d) || !d->drawnBounds().Overlaps(view)) continue;
    if (glows && !group.empty() && !d->glows() && covers(*d)) {
      painter_.Flush();
      Glow(camera, group, ctx, viewport);
      SDL_RenderSetClipRect(renderer_, &viewport);
      group.clear();
    }
    d->Draw(ctx);
    drawn.push_back(d);
    if (glows && d->glows()) join(d);
  }
  painter_.Flush();

  if (camera.settings.postProcessing) {
    if (glows && !group.empty()) Glow(camera, group, ctx, viewport);
    SDL_RenderSetClipRect(renderer_, &viewport);
    if (camera.settings.post.vignetteStrength > 0) Vignette(camera, viewport);
  }
}

// In bands on the painter's threads, so each band is in the cache that fills over it.
void Renderer::FillBackground(const RasterTarget& target, uint32_t pixel) {
  painter_.ForEachBand(target, [pixel](const RasterTarget& band) {
    for (int y = band.y0; y < band.y1; ++y) {
      uint32_t* row = band.pixels + static_cast<ptrdiff_t>(y) * band.stride;
      std::fill(row + band.x0, row + band.x1, pixel);
    }
  });
}

namespace {

// The pixels a world box covers under a view, with a margin for vertices cut to whole pixels,
// inside `clip`; empty (w or h 0) if none.
SDL_Rect PixelBox(const Affine2& view, const Bounds& world, const SDL_Rect& clip) {
  const Bounds px = WorldToPixels(view, world);
  if (!std::isfinite(px.min.x) || !std::isfinite(px.min.y) || !std::isfinite(px.max.x) ||
      !std::isfinite(px.max.y))
    return clip;  // a shape off the numbers may be anywhere
  constexpr float kFar = 1 << 24;
  const int x0 = static_cast<int>(std::clamp(std::floor(px.min.x) - 2, -kFar, kFar));
  const int y0 = static_cast<int>(std::clamp(std::floor(px.min.y) - 2, -kFar, kFar));
  const int x1 = static_cast<int>(std::clamp(std::ceil(px.max.x) + 3, -kFar, kFar));
  const int y1 = static_cast<int>(std::clamp(std::ceil(px.max.y) + 3, -kFar, kFar));
  const SDL_Rect box{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_Rect out{};
  if (!SDL_IntersectRect(&box, &clip, &out)) return {};
  return out;
}

// Copies the rectangle `r` from one picture to another of the same layout.
void CopyRect(const uint32_t* from, int fromStride, uint32_t* to, int toStride, const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y)
    std::copy_n(from + static_cast<ptrdiff_t>(y) * fromStride + r.x, r.w,
                to + static_cast<ptrdiff_t>(y) * toStride + r.x);
}

}  // namespace

namespace {

// Lays `n` pixels of a picture painted over transparent black (so its colours are premultiplied
// by its alpha) over the target's, with the painter's arithmetic: each channel becomes
// p + (d * (255 - a) >> 8); the target stays opaque.
void BlendPremultiplied(const uint32_t* src, uint32_t* dst, int n) {
  {
    const int end = n;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the target's channels weighted in 16 bits; four transparent ones
    // (most of a layer of stars or clouds is empty sky) are passed over with one compare.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= end; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, zero)) == 0xFFFF) continue;
      __m128i* at = reinterpret_cast<__m128i*>(dst + x);
      // Four opaque ones (the body of a hill) cover the target.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, opaque), opaque)) == 0xFFFF) {
        _mm_storeu_si128(at, p);
        continue;
      }
      const __m128i d = _mm_loadu_si128(at);
      const __m128i a = _mm_srli_epi32(p, 24);
      const __m128i k = _mm_sub_epi32(full, a);
      const __m128i kLow = _mm_shufflehi_epi16(
          _mm_shufflelo_epi16(_mm_unpacklo_epi32(k, k), _MM_SHUFFLE(0, 0, 0, 0)),
          _MM_SHUFFLE(0, 0, 0, 0));
      const __m128i kHigh = _mm_shufflehi_epi16(
          _mm_shufflelo_epi16(_mm_unpackhi_epi32(k, k), _MM_SHUFFLE(0, 0, 0, 0)),
          _MM_SHUFFLE(0, 0, 0, 0));
      const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), kLow), 8);
      const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), kHigh), 8);
      const __m128i over = _mm_or_si128(_mm_add_epi8(p, _mm_packus_epi16(low, high)), opaque);
      // A transparent pixel keeps the target's.
      const __m128i keep = _mm_cmpeq_epi32(a, zero);
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, over)));
    }
#endif
    for (; x < end; ++x) {
      const uint32_t p = src[x];
      const uint32_t a = p >> 24;
      if (a == 255) {
        dst[x] = p;
      } else if (a != 0) {
        const uint32_t d = dst[x], k = 255 - a;
        const uint32_t rb = (((d & 0xFF00FFu) * k) >> 8) & 0xFF00FFu;
        const uint32_t g = (((d & 0x00FF00u) * k) >> 8) & 0x00FF00u;
        dst[x] = 0xFF000000u | ((p & 0xFFFFFFu) + rb + g);
      }
    }
  }
}

// Calls f(viewportX, storedX, count) for the runs that columns [x, x + n) of a viewport starting
// at x0, `w` wide, take in a ring turned by `shift`: one run, or two where the ring wraps.
template <class F>
void RingRuns(int x0, int w, int shift, int x, int n, F&& f) {
  const int stored = (x - x0 + shift) % w;
  const int first = std::min(n, w - stored);
  f(x, x0 + stored, first);
  if (first < n) f(x + first, x0, n - first);
}

// Whether any pixel of the n from `row` on is not transparent black.
bool AnyPainted(const uint32_t* row, int n) {
  return std::any_of(row, row + n, [](uint32_t p) { return p != 0; });
}

// The view of a group's picture: the camera's view moved to the group's layer.
Affine2 GroupView(const Affine2& view, const Transform* anchor) {
  if (!anchor) return view;
  const Affine2 a = anchor->WorldMatrix();
  Affine2 v = view;
  v.tx += view.a * a.tx + view.c * a.ty;
  v.ty += view.b * a.tx + view.d * a.ty;
  return v;
}

Vec2 AnchorShift(const Transform* anchor) {
  if (!anchor) return {};
  const Affine2 a = anchor->WorldMatrix();
  return {a.tx, a.ty};
}

}  // namespace

size_t Renderer::DrawCachedLayers(const Camera& camera, const std::vector<Drawable*>& sorted,
                                  const DrawContext& ctx, const SDL_Rect& viewport,
                                  uint32_t background, std::vector<Drawable*>& drawn) {
  // The members: the drawables this camera draws first, as long as each can be kept, in runs of
  // one backdrop layer each.
  struct Now {
    Drawable* drawable;
    uint64_t fingerprint;
    Bounds drawn;    // world box, glows included
    Bounds onLayer;  // the same relative to its layer
    const Transform* anchor;
  };
  std::vector<Now> now;
  size_t count = 0;
  const auto found = layerCaches_.find(&camera);
  std::vector<const LayerCache::Member*> before;
  if (found != layerCaches_.end())
    for (const LayerCache::Group& g : found->second.groups)
      for (const LayerCache::Member& m : g.members) before.push_back(&m);
  for (; count < sorted.size(); ++count) {
    Drawable* d = sorted[count];
    const uint64_t fingerprint = d->cacheFingerprint();
    if (fingerprint == 0) break;
    if (Culled(camera, *d)) continue;
    const Transform* anchor = d->cacheAnchor();
    const Vec2 shift = AnchorShift(anchor);
    // The same fingerprint, the same box: finding a shape's box costs more than its fingerprint.
    const size_t i = now.size();
    const bool same =
        i < before.size() && before[i]->drawable == d && before[i]->fingerprint == fingerprint;
    Bounds onLayer = same ? before[i]->drawn : d->drawnBounds();
    if (!same && anchor) onLayer = {onLayer.min - shift, onLayer.max - shift};
    const Bounds world = anchor ? Bounds{onLayer.min + shift, onLayer.max + shift} : onLayer;
    now.push_back({d, fingerprint, world, onLayer, anchor});
  }
  if (now.empty()) return 0;
  const RasterTarget* target = painter_.LockTarget();
  if (!target) return 0;
  const int width = target->stride, height = static_cast<int>(targetSize().y);
  painter_.UnlockTarget();

  struct Run {
    size_t begin, end;
    const Transform* anchor;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < now.size(); ++i)
    if (runs.empty() || runs.back().anchor != now[i].anchor)
      runs.push_back({i, i + 1, now[i].anchor});
    else
      runs.back().end = i + 1;

  LayerCache& cache = layerCaches_[&camera];
  cache.frame = frame_;
  const std::array<int, 4> port{viewport.x, viewport.y, viewport.w, viewport.h};
  bool fresh = cache.width != width || cache.height != height || cache.viewport != port ||
               cache.background != background || cache.groups.size() != runs.size();
  for (size_t i = 0; !fresh && i < runs.size(); ++i)
    fresh = cache.groups[i].anchor != runs[i].anchor;
  if (fresh) {
    cache.groups.assign(runs.size(), {});
    cache.width = width, cache.height = height;
    cache.viewport = port;
    cache.background = background;
  }

  Bounds seen = PixelsToWorld(ctx.view, viewport);
  seen.Expand(2);
  bool targetHoldsIt = false;
  for (size_t gi = 0; gi < runs.size(); ++gi) {
    const Run& run = runs[gi];
    LayerCache::Group& g = cache.groups[gi];
    g.anchor = run.anchor;
    // The first group lies on the background, the others on nothing.
    const uint32_t fill = gi == 0 ? background : 0;
    const Affine2 v = GroupView(ctx.view, run.anchor);
    const Affine2 layer = run.anchor ? run.anchor->WorldMatrix() : Affine2{};
    const std::array<float, 4> turn{layer.a, layer.b, layer.c, layer.d};
    const size_t size = run.end - run.begin;
    bool whole = !g.valid || g.view.a != v.a || g.view.b != v.b || g.view.c != v.c ||
                 g.view.d != v.d || g.turn != turn || g.members.size() != size;
    for (size_t k = 0; !whole && k < size; ++k)
      whole = g.members[k].drawable != now[run.begin + k].drawable;

    // A layer that leapfrogged by its period looks as it did: its picture is taken to have
    // moved with it.
    if (!whole && run.anchor && v.b == 0 && v.a != 0)
      if (const auto* l = run.anchor->gameObject().GetComponent<BackdropLayer>();
          l && l->period > 0) {
        const float period = v.a * l->period;
        g.view.tx += std::round((v.tx - g.view.tx) / period) * period;
      }

    // The view moved: the picture scrolls by whole pixels (the backdrop then lies within half a
    // pixel of where the view puts it) and the strips it uncovers are painted.
    std::vector<SDL_Rect> dirty;
    Affine2 view = g.view;
    // A view that came to rest off the picture's pixel grid gets it painted anew, exactly where
    // the view puts it.
    const bool resting = v.tx == g.lastView.tx && v.ty == g.lastView.ty;
    g.lastView = v;
    if (!whole && resting && (v.tx != g.view.tx || v.ty != g.view.ty)) whole = true;
    if (!whole) {
      const float fx = std::round(v.tx - g.view.tx), fy = std::round(v.ty - g.view.ty);
      if (!(std::abs(fx) < static_cast<float>(viewport.w)) ||
          !(std::abs(fy) < static_cast<float>(viewport.h))) {
        whole = true;
      } else if (fx != 0 || fy != 0) {
        const int dx = static_cast<int>(fx), dy = static_cast<int>(fy);
        view.tx += fx, view.ty += fy;
        // Sideways the rings turn; up or down the rows move, in the order that keeps unread
        // ones intact.
        g.shift = ((g.shift - dx) % viewport.w + viewport.w) % viewport.w;
        if (dy != 0) {
          for (int k = 0; k < viewport.h - std::abs(dy); ++k) {
            const int y = dy > 0 ? viewport.y + viewport.h - 1 - k : viewport.y + k;
            uint32_t* row = g.pixels.data() + static_cast<ptrdiff_t>(y) * cache.width;
            const uint32_t* src = g.pixels.data() + static_cast<ptrdiff_t>(y - dy) * cache.width;
            std::memmove(row + viewport.x, src + viewport.x,
                         static_cast<size_t>(viewport.w) * sizeof(uint32_t));
          }
          std::fill(g.rowUsed.begin(), g.rowUsed.end(), uint8_t{1});
        }
        if (dx > 0) dirty.push_back({viewport.x, viewport.y, dx, viewport.h});
        if (dx < 0) dirty.push_back({viewport.x + viewport.w + dx, viewport.y, -dx, viewport.h});
        if (dy > 0) dirty.push_back({viewport.x, viewport.y, viewport.w, dy});
        if (dy < 0) dirty.push_back({viewport.x, viewport.y + viewport.h + dy, viewport.w, -dy});
      }
    }
    // Members that changed: where they were and where they are now.
    if (!whole)
      for (size_t k = 0; k < size; ++k) {
        const Now& m = now[run.begin + k];
        if (g.members[k].fingerprint == m.fingerprint) continue;
        for (const Bounds& b : {g.members[k].drawn, m.onLayer}) {
          const SDL_Rect r = PixelBox(view, b, viewport);
          if (r.w > 0 && r.h > 0) dirty.push_back(r);
        }
      }
    // Past a share of the view, painting it all is cheaper than painting it in pieces.
    int64_t area = 0;
    for (const SDL_Rect& r : dirty) area += int64_t{r.w} * r.h;
    if (area * 5 > int64_t{viewport.w} * viewport.h * 2) whole = true;

    DrawContext at = ctx;
    if (whole) {
      // Painted as the target always was, then kept.
      if (const RasterTarget* t = painter_.LockTarget()) {
        FillBackground(*t, fill);
        painter_.UnlockTarget();
      }
      for (size_t k = run.begin; k < run.end; ++k)
        if (now[k].drawn.Overlaps(seen)) now[k].drawable->Draw(at);
      painter_.Flush();
      g.pixels.resize(static_cast<size_t>(width) * height);
      g.shift = 0;
      g.view = v;
      if (const RasterTarget* t = painter_.LockTarget()) {
        CopyRect(t->pixels, t->stride, g.pixels.data(), cache.width, viewport);
        g.rowUsed.assign(static_cast<size_t>(height), 0);
        if (gi > 0)
          for (int y = viewport.y; y < viewport.y + viewport.h; ++y)
            g.rowUsed[y] = AnyPainted(
                t->pixels + static_cast<ptrdiff_t>(y) * t->stride + viewport.x, viewport.w);
        painter_.UnlockTarget();
      }
      g.valid = true;
      targetHoldsIt = runs.size() == 1;
    } else {
      g.view = view;
      // The members drawn where the picture has them: the camera's view moved by the scroll the
      // picture has not made.
      if (run.anchor) {
        at.view.tx += view.tx - v.tx;
        at.view.ty += view.ty - v.ty;
      } else {
        at.view = view;
      }
      // Each dirty rectangle painted anew from the fill up, with every member over it.
      for (const SDL_Rect& r : dirty) {
        SDL_RenderSetClipRect(renderer_, &r);
        const RasterTarget* t = painter_.LockTarget();
        if (!t) break;
        FillBackground(*t, fill);
        painter_.UnlockTarget();
        for (size_t k = run.begin; k < run.end; ++k)
          if (const SDL_Rect box = PixelBox(view, now[k].onLayer, r); box.w > 0 && box.h > 0)
            now[k].drawable->Draw(at);
        painter_.Flush();
        if (const RasterTarget* done = painter_.LockTarget()) {
          for (int y = r.y; y < r.y + r.h; ++y) {
            const uint32_t* row = done->pixels + static_cast<ptrdiff_t>(y) * done->stride;
            uint32_t* kept = g.pixels.data() + static_cast<ptrdiff_t>(y) * cache.width;
            RingRuns(viewport.x, viewport.w, g.shift, r.x, r.w,
                     [&](int x, int stored, int n) { std::copy_n(row + x, n, kept + stored); });
            if (gi > 0 && !g.rowUsed[y]) g.rowUsed[y] = AnyPainted(row + r.x, r.w);
          }
          painter_.UnlockTarget();
        }
      }
      SDL_RenderSetClipRect(renderer_, &viewport);
    }
    g.turn = turn;
    g.members.resize(size);
    for (size_t k = 0; k < size; ++k) {
      const Now& m = now[run.begin + k];
      g.members[k] = {m.drawable, m.fingerprint, m.onLayer};
    }
  }

  // The pictures one over another, the first one copied.
  if (!targetHoldsIt)
    if (const RasterTarget* t = painter_.LockTarget()) {
      const LayerCache& c = cache;
      painter_.ForEachBand(*t, [&](const RasterTarget& band) {
        const int x0 = std::max(band.x0, viewport.x),
                  x1 = std::min(band.x1, viewport.x + viewport.w);
        const int y0 = std::max(band.y0, viewport.y),
                  y1 = std::min(band.y1, viewport.y + viewport.h);
        for (int y = y0; y < y1 && x0 < x1; ++y) {
          uint32_t* out = band.pixels + static_cast<ptrdiff_t>(y) * band.stride;
          for (size_t gi = 0; gi < c.groups.size(); ++gi) {
            const LayerCache::Group& g = c.groups[gi];
            if (gi > 0 && !g.rowUsed[y]) continue;  // nothing on this row
            const uint32_t* in = g.pixels.data() + static_cast<ptrdiff_t>(y) * c.width;
            RingRuns(viewport.x, viewport.w, g.shift, x0, x1 - x0, [&](int x, int stored, int n) {
              if (gi == 0)
                std::copy_n(in + stored, n, out + x);
              else
                BlendPremultiplied(in + stored, out + x, n);
            });
          }
        }
      });
      painter_.UnlockTarget();
    }
  for (const Now& m : now)
    if (m.drawn.Overlaps(seen)) drawn.push_back(m.drawable);
  return count;
}

// Glow: the glowing drawables again, into a buffer at a quarter of the viewport's size; that is
// halved a few times, the halvings are scaled back up and added together (smooth scaling does the
// blurring), and the sum is added onto the picture, only where glowing things can reach.
void Renderer::Glow(const Camera& camera, const std::vector<Drawable*>& drawn,
                    const DrawContext& main, const SDL_Rect& viewport) {
  std::vector<Drawable*> glowing;
  Bounds reach{};
  for (Drawable* d : drawn) {
    if (!d->glows()) continue;
    const Bounds b = WorldToPixels(main.view, d->drawnBounds());
    if (glowing.empty())
      reach = b;
    else
      reach.Encapsulate(b.min), reach.Encapsulate(b.max);
    glowing.push_back(d);
  }
  if (glowing.empty()) return;
  if (painter_.LockTarget()) {
    painter_.UnlockTarget();
    GlowInMemory(camera, glowing, reach, main, viewport);
    return;
  }
  if (!EnsureGlowBuffers(std::max(1, viewport.w / kGlowScale),
                         std::max(1, viewport.h / kGlowScale)))
    return;

  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  const GlowBuffer& first = glow_[0];
  SDL_SetRenderTarget(renderer_, first.texture);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  DrawContext ctx = GlowContext(main, viewport, first.width, first.height);
  for (Drawable* d : glowing) d->Draw(ctx);
  painter_.Flush();

  for (size_t i = 1; i < glow_.size(); ++i) {
    SDL_SetRenderTarget(renderer_, glow_[i].texture);
    SDL_SetTextureBlendMode(glow_[i - 1].texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, glow_[i - 1].texture, nullptr, nullptr);
  }
  // Sum the most blurred levels into level kGlowSum; the sharper ones stay out of the sum so the
  // glow haloes bright things rather than bleaching them.
  const size_t sum = std::min<size_t>(kGlowSum, glow_.size() - 1);
  for (size_t i = glow_.size() - 1; i > sum; --i) {
    SDL_SetRenderTarget(renderer_, glow_[i - 1].texture);
    SDL_SetTextureBlendMode(glow_[i].texture, SDL_BLENDMODE_ADD);
    SDL_RenderCopy(renderer_, glow_[i].texture, nullptr, nullptr);
  }
  SDL_SetRenderTarget(renderer_, previous);
  SDL_RenderSetClipRect(renderer_, &viewport);

  // The part of the blurred level that can hold light: the glowing drawables' box, widened by
  // how far the blur spreads (two of the coarsest level's texels), in whole texels of the level
  // composited so that the copy stays on its texel grid.
  const GlowBuffer& blurred = glow_[sum];
  const float texel = static_cast<float>(viewport.w) / static_cast<float>(blurred.width);
  const float texelY = static_cast<float>(viewport.h) / static_cast<float>(blurred.height);
  const float spread =
      2.f * static_cast<float>(viewport.w) / static_cast<float>(glow_.back().width);
  auto clampTo = [](float v, int hi) { return std::clamp(static_cast<int>(v), 0, hi); };
  const int tx0 = clampTo(std::floor((reach.min.x - spread - viewport.x) / texel), blurred.width);
  const int tx1 = clampTo(std::ceil((reach.max.x + spread - viewport.x) / texel), blurred.width);
  const int ty0 = clampTo(std::floor((reach.min.y - spread - viewport.y) / texelY), blurred.height);
  const int ty1 = clampTo(std::ceil((reach.max.y + spread - viewport.y) / texelY), blurred.height);
  if (tx1 <= tx0 || ty1 <= ty0) return;
  const SDL_Rect src{tx0, ty0, tx1 - tx0, ty1 - ty0};
  const SDL_FRect dst{static_cast<float>(viewport.x) + static_cast<float>(tx0) * texel,
                      static_cast<float>(viewport.y) + static_cast<float>(ty0) * texelY,
                      static_cast<float>(tx1 - tx0) * texel,
                      static_cast<float>(ty1 - ty0) * texelY};
  const uint8_t k = ToByte(camera.settings.post.glowIntensity * 0.5f);
  SDL_SetTextureBlendMode(blurred.texture, SDL_BLENDMODE_ADD);
  SDL_SetTextureColorMod(blurred.texture, k, k, k);
  SDL_RenderCopyF(renderer_, blurred.texture, &src, &dst);
  SDL_SetTextureColorMod(blurred.texture, 255, 255, 255);
}

namespace {

uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFFu;
}

// Each pixel of `to` the mean of a square of four of `from` (half its size, rounded down), two
// channels at a time in the spare bits between them.
void Halve(const std::vector<uint32_t>& from, int fromWidth, int fromHeight,
           std::vector<uint32_t>& to, int width, int height) {
  constexpr uint32_t kLow = 0x00FF00FFu;
  for (int y = 0; y < height; ++y) {
    const uint32_t* a =
        from.data() + static_cast<size_t>(std::min(2 * y, fromHeight - 1)) * fromWidth;
    const uint32_t* b =
        from.data() + static_cast<size_t>(std::min(2 * y + 1, fromHeight - 1)) * fromWidth;
    uint32_t* out = to.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const int x0 = std::min(2 * x, fromWidth - 1), x1 = std::min(2 * x + 1, fromWidth - 1);
      const uint32_t low = (a[x0] & kLow) + (a[x1] & kLow) + (b[x0] & kLow) + (b[x1] & kLow);
      const uint32_t high = ((a[x0] >> 8) & kLow) + ((a[x1] >> 8) & kLow) + ((b[x0] >> 8) & kLow) +
                            ((b[x1] >> 8) & kLow);
      out[x] = (((low + 0x00020002u) >> 2) & kLow) | ((((high + 0x00020002u) >> 2) & kLow) << 8);
    }
  }
}

// Adds `from`, scaled smoothly to the size of `to`, onto the pixels of `to` in `rect` (columns
// x0..x1, rows y0..y1, end excluded), each colour channel saturating (the glow pictures are
// opaque, so additive blending adds the colours whole).
void AddScaledUp(const std::vector<uint32_t>& from, int fromWidth, int fromHeight,
                 std::vector<uint32_t>& to, int width, int height, const SDL_Rect& rect,
                 std::vector<int>& columns) {
  constexpr uint32_t kLow = 0x00FF00FFu;
  // Two pixels mixed by t in 256ths, two channels at a time.
  auto mix = [](uint32_t p, uint32_t q, uint32_t t) {
    const uint32_t low = ((p & kLow) * (256 - t) + (q & kLow) * t) >> 8;
    const uint32_t high = ((p >> 8) & kLow) * (256 - t) + ((q >> 8) & kLow) * t;
    return (low & kLow) | (high & ~kLow);
  };
  auto sample = [](int i, int n, int size) {  // the source position of pixel i, in 256ths
    const float f = std::clamp(
        (static_cast<float>(i) + 0.5f) * static_cast<float>(size) / static_cast<float>(n) - 0.5f,
        0.f, static_cast<float>(size - 1));
    return static_cast<int>(f * 256.f);
  };
  const int x0 = std::max(rect.x, 0), x1 = std::min(rect.x + rect.w, width);
  const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.h, height);
  if (x1 <= x0 || y1 <= y0) return;
  columns.resize(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) columns[static_cast<size_t>(x - x0)] = sample(x, width, fromWidth);
  for (int y = y0; y < y1; ++y) {
    const int fy = sample(y, height, fromHeight);
    const int ya = fy >> 8, yb = std::min(ya + 1, fromHeight - 1);
    const uint32_t ty = static_cast<uint32_t>(fy & 255);
    const uint32_t* top = from.data() + static_cast<size_t>(ya) * fromWidth;
    const uint32_t* bottom = from.data() + static_cast<size_t>(yb) * fromWidth;
    uint32_t* out = to.data() + static_cast<size_t>(y) * width;
    for (int x = x0; x < x1; ++x) {
      const int fx = columns[static_cast<size_t>(x - x0)];
      const int xa = fx >> 8, xb = std::min(xa + 1, fromWidth - 1);
      const uint32_t tx = static_cast<uint32_t>(fx & 255);
      const uint32_t add = mix(mix(top[xa], top[xb], tx), mix(bottom[xa], bottom[xb], tx), ty);
      uint32_t pixel = out[x] & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8)
        pixel |= std::min(Channel(out[x], shift) + Channel(add, shift), 255u) << shift;
      out[x] = pixel;
    }
  }
}

}  // namespace

// The glow as above, in memory: the glowing drawables into a picture at a quarter of the
// viewport's size, halved twice by averaging squares of four, the two most blurred levels added
// together, and that sum widened smoothly and added onto the target where the glow can reach.
void Renderer::GlowInMemory(const Camera& camera, const std::vector<Drawable*>& glowing,
                            const Bounds& reach, const DrawContext& main,
                            const SDL_Rect& viewport) {
  int w = std::max(1, viewport.w / kGlowScale), h = std::max(1, viewport.h / kGlowScale);
  if (glowMemory_.empty() || glowMemory_[0].width != w || glowMemory_[0].height != h) {
    glowMemory_.clear();
    for (int level = 0; level < kGlowLevels && (level == 0 || (w >= 2 && h >= 2)); ++level) {
      if (level > 0) w /= 2, h /= 2;
      glowMemory_.push_back({std::vector<uint32_t>(static_cast<size_t>(w) * h), w, h});
    }
  }
  GlowPicture& first = glowMemory_[0];
  std::fill(first.pixels.begin(), first.pixels.end(), 0xFF000000u);
  DrawContext ctx = GlowContext(main, viewport, first.width, first.height);
  painter_.SetMemoryTarget({.pixels = first.pixels.data(),
                            .stride = first.width,
                            .x0 = 0,
                            .y0 = 0,
                            .x1 = first.width,
                            .y1 = first.height});
  for (Drawable* d : glowing) d->Draw(ctx);
  painter_.ClearMemoryTarget();

  for (size_t i = 1; i < glowMemory_.size(); ++i)
    Halve(glowMemory_[i - 1].pixels, glowMemory_[i - 1].width, glowMemory_[i - 1].height,
          glowMemory_[i].pixels, glowMemory_[i].width, glowMemory_[i].height);
  const size_t sum = std::min<size_t>(kGlowSum, glowMemory_.size() - 1);
  const GlowPicture& blurred = glowMemory_[sum];
  const float spread =
      2.f * static_cast<float>(viewport.w) / static_cast<float>(glowMemory_.back().width);
  // Only the texels of the blurred level that the pixels the glow can reach sample (and one
  // more on each side) are summed and weighed: the rest of it is never read.
  auto texelOf = [](float pixel, int offset, float scale, int size) {
    const float f = (pixel - static_cast<float>(offset) + 0.5f) * scale - 0.5f;
    return static_cast<int>(std::clamp(std::floor(f), 0.f, static_cast<float>(size - 1)));
  };
  const float toTexelX = static_cast<float>(blurred.width) / static_cast<float>(viewport.w);
  const float toTexelY = static_cast<float>(blurred.height) / static_cast<float>(viewport.h);
  const int rx0 =
      texelOf(std::floor(reach.min.x - spread), viewport.x, toTexelX, blurred.width) - 1;
  const int rx1 = texelOf(std::ceil(reach.max.x + spread), viewport.x, toTexelX, blurred.width) + 3;
  const int ry0 =
      texelOf(std::floor(reach.min.y - spread), viewport.y, toTexelY, blurred.height) - 1;
  const int ry1 =
      texelOf(std::ceil(reach.max.y + spread), viewport.y, toTexelY, blurred.height) + 3;
  const SDL_Rect read{std::max(rx0, 0), std::max(ry0, 0),
                      std::min(rx1, blurred.width) - std::max(rx0, 0),
                      std::min(ry1, blurred.height) - std::max(ry0, 0)};
  for (size_t i = glowMemory_.size() - 1; i > sum; --i)
    AddScaledUp(
        glowMemory_[i].pixels, glowMemory_[i].width, glowMemory_[i].height,
        glowMemory_[i - 1].pixels, glowMemory_[i - 1].width, glowMemory_[i - 1].height,
        i - 1 == sum ? read : SDL_Rect{0, 0, glowMemory_[i - 1].width, glowMemory_[i - 1].height},
        glowLeft_);

  // Onto the target: the pixels the glowing drawables' box reaches, widened by the blur's
  // spread (two of the coarsest level's texels), each the blurred level sampled smoothly.
  const RasterTarget* target = painter_.LockTarget();
  if (!target) return;
  const int x0 =
      std::max({target->x0, viewport.x, static_cast<int>(std::floor(reach.min.x - spread))});
  const int x1 = std::min(
      {target->x1, viewport.x + viewport.w, static_cast<int>(std::ceil(reach.max.x + spread))});
  const int y0 =
      std::max({target->y0, viewport.y, static_cast<int>(std::floor(reach.min.y - spread))});
  const int y1 = std::min(
      {target->y1, viewport.y + viewport.h, static_cast<int>(std::ceil(reach.max.y + spread))});
  const float k = static_cast<float>(ToByte(camera.settings.post.glowIntensity * 0.5f)) / 255.f;
  const float scaleX = static_cast<float>(blurred.width) / static_cast<float>(viewport.w);
  const float scaleY = static_cast<float>(blurred.height) / static_cast<float>(viewport.h);
  if (x1 > x0 && y1 > y0) {
    // Each blurred row is widened once (colour times alpha times intensity, in 256ths, one
    // plane a channel), and each target row blends the two rows around it.
    const size_t width = static_cast<size_t>(x1 - x0);
    // The blurred level premultiplied: colour times alpha times intensity, in 256ths, a plane
    // for each channel.
    const size_t texels = blurred.pixels.size();
    glowPlanes_.resize(texels * 3);
    for (int ty = read.y; ty < read.y + read.h; ++ty)
      for (int tx = read.x; tx < read.x + read.w; ++tx) {
        const size_t i =
            static_cast<size_t>(ty) * static_cast<size_t>(blurred.width) + static_cast<size_t>(tx);
        const uint32_t p = blurred.pixels[i];
        const float weight = static_cast<float>(Channel(p, 24)) / 255.f * k * 256.f;
        for (size_t c = 0; c < 3; ++c)
          glowPlanes_[c * texels + i] = static_cast<uint16_t>(
              static_cast<float>(Channel(p, 16 - 8 * static_cast<int>(c))) * weight);
      }
    // Where each target column samples the level: between texels `left` and `left` + 1.
    glowLeft_.resize(width);
    glowWeight_.resize(width);
    for (size_t i = 0; i < width; ++i) {
      const float fx = std::clamp(
          (static_cast<float>(x0 - viewport.x) + static_cast<float>(i) + 0.5f) * scaleX - 0.5f, 0.f,
          static_cast<float>(blurred.width - 1));
      glowLeft_[i] = std::min(static_cast<int>(fx), blurred.width - 2 < 0 ? 0 : blurred.width - 2);
      glowWeight_[i] = static_cast<uint16_t>(
          std::clamp((fx - static_cast<float>(glowLeft_[i])) * 256.f, 0.f, 256.f));
    }
    const size_t next = blurred.width > 1 ? 1 : 0;
    // Widened rows hold four values a pixel, blue, green, red and a zero for alpha, as the
    // target's bytes lie.
    glowRows_.resize(width * 8);
    int cached[2] = {-1, -1};
    auto widen = [&](int row, uint16_t* out) {
      for (size_t c = 0; c < 3; ++c) {
        const uint16_t* src =
            glowPlanes_.data() + c * texels + static_cast<size_t>(row) * blurred.width;
        const size_t lane = 2 - c;  // red is the third byte of a pixel
        for (size_t i = 0; i < width; ++i) {
          const uint32_t a = src[glowLeft_[i]], b = src[glowLeft_[i] + next], t = glowWeight_[i];
          out[4 * i + lane] = static_cast<uint16_t>((a * (256 - t) + b * t) >> 8);
        }
      }
      for (size_t i = 0; i < width; ++i) out[4 * i + 3] = 0;
    };
    for (int y = y0; y < y1; ++y) {
      const float fy = std::clamp((static_cast<float>(y - viewport.y) + 0.5f) * scaleY - 0.5f, 0.f,
                                  static_cast<float>(blurred.height - 1));
      const int a = static_cast<int>(fy), b = std::min(a + 1, blurred.height - 1);
      // Weights in 256ths of the upper and the lower row, each below 256 (16-bit products).
      const uint32_t t =
          std::min(255u, static_cast<uint32_t>((fy - static_cast<float>(a)) * 256.f));
      uint16_t* rows[2] = {glowRows_.data(), glowRows_.data() + width * 4};
      for (int r = 0; r < 2; ++r) {
        const int want = r == 0 ? a : b;
        if (cached[r] == want) continue;
        if (cached[1 - r] == want)  // the row moved from one slot to the other
          std::copy(rows[1 - r], rows[1 - r] + width * 4, rows[r]);
        else
          widen(want, rows[r]);
        cached[r] = want;
      }
      uint32_t* px = target->pixels + static_cast<ptrdiff_t>(y) * target->stride + x0;
      const uint32_t upper = (255 - t) << 8, lower = t << 8;
      size_t i = 0;
#if defined(__SSE2__)
      // Four pixels at a time: the two rows blended in 16 bits, then added to the target's
      // bytes with saturation.
      const __m128i wUpper = _mm_set1_epi16(static_cast<short>(upper));
      const __m128i wLower = _mm_set1_epi16(static_cast<short>(lower));
      for (; i + 4 <= width; i += 4) {
        auto mixed = [&](size_t at) {
          const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + at));
          const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + at));
          return _mm_srli_epi16(
              _mm_add_epi16(_mm_mulhi_epu16(top, wUpper), _mm_mulhi_epu16(bottom, wLower)), 8);
        };
        const __m128i add = _mm_packus_epi16(mixed(4 * i), mixed(4 * i + 8));
        __m128i* dst = reinterpret_cast<__m128i*>(px + i);
        _mm_storeu_si128(dst, _mm_adds_epu8(_mm_loadu_si128(dst), add));
      }
#endif
      for (; i < width; ++i) {
        uint32_t pixel = px[i];
        for (int lane = 0; lane < 3; ++lane) {
          const uint32_t add =
              (((rows[0][4 * i + lane] * upper) >> 16) + ((rows[1][4 * i + lane] * lower) >> 16)) >>
              8;
          const uint32_t sum = std::min(Channel(pixel, 8 * lane) + add, 255u);
          pixel = (pixel & ~(0xFFu << (8 * lane))) | sum << (8 * lane);
        }
        px[i] = pixel;
      }
    }
  }
  painter_.UnlockTarget();
}

bool Renderer::EnsureGlowBuffers(int width, int height) {
  if (!glow_.empty() && glow_[0].width == width && glow_[0].height == height) return true;
  ReleaseGlowBuffers();
  if (!SDL_RenderTargetSupported(renderer_)) {
    if (!glowUnsupportedLogged_)
      Log::Error("render: this renderer has no render targets; glow is off");
    glowUnsupportedLogged_ = true;
    return false;
  }
  int w = width, h = height;
  for (int level = 0; level < kGlowLevels && (level == 0 || (w >= 2 && h >= 2)); ++level) {
    if (level > 0) w /= 2, h /= 2;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
      if (!glowUnsupportedLogged_)
        Log::Error(std::string("render: cannot make a glow buffer: ") + SDL_GetError() +
                   "; glow is off");
      glowUnsupportedLogged_ = true;
      ReleaseGlowBuffers();
      return false;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    glow_.push_back({t, w, h});
  }
  return true;
}

void Renderer::ReleaseGlowBuffers() {
  for (GlowBuffer& g : glow_) SDL_DestroyTexture(g.texture);
  glow_.clear();
}

// The vignette is a picture of the viewport's size (black, more opaque toward the corners), made
// once per size and strength. Only the bands around its clear middle are blended onto the view.
void Renderer::Vignette(const Camera& camera, const SDL_Rect& viewport) {
  const float strength = std::clamp(camera.settings.post.vignetteStrength, 0.f, 1.f);
  const float start = std::clamp(camera.settings.post.vignetteStart, 0.f, 1.f);
  VignetteCache& v = vignette_;
  if (v.alpha.empty() || v.width != viewport.w || v.height != viewport.h ||
      v.strength != strength || v.start != start) {
    if (v.texture) SDL_DestroyTexture(v.texture);
    v = {nullptr, viewport.w, viewport.h, strength, start, {}};
    v.alpha.resize(static_cast<size_t>(v.width) * v.height);
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(v.width) * 2 - 1;
        const float w = (static_cast<float>(y) + 0.5f) / static_cast<float>(v.height) * 2 - 1;
        const float d = std::sqrt((u * u + w * w) * 0.5f);
        v.alpha[static_cast<size_t>(y) * v.width + x] = ToByte(strength * SmoothStep(start, 1, d));
      }
  }
  if (v.alpha.empty()) return;
  // Inside |u| < start and |v| < start the darkening is zero (a pixel inside is nearer the centre
  // than `start` of the half-diagonal); a pixel of margin keeps rounding on the safe side.
  const int mx = std::max(0, static_cast<int>(std::floor(start * v.width * 0.5f)) - 1);
  const int my = std::max(0, static_cast<int>(std::floor(start * v.height * 0.5f)) - 1);
  const int left = v.width / 2 - mx, right = v.width / 2 + mx;
  const int top = v.height / 2 - my, bottom = v.height / 2 + my;
  const SDL_Rect bands[4] = {{0, 0, v.width, top},
                             {0, bottom, v.width, v.height - bottom},
                             {0, top, left, bottom - top},
                             {right, top, v.width - right, bottom - top}};

  // Into memory the painter fills itself: each pixel darkened with the bytes SDL's blending of
  // the black picture gives (read from SDL once), on the painter's threads. SDL blends a
  // texture through its general blitter, several times slower.
  if (const RasterTarget* target = painter_.LockTarget(); target && EnsureOverBlack()) {
    const uint8_t* over = overBlack_.data();
    const bool simple = overBlackIsShift_;
    painter_.ForEachBand(*target, [&](const RasterTarget& part) {
      for (const SDL_Rect& b : bands) {
        const int x0 = std::max(part.x0, viewport.x + b.x);
        const int x1 = std::min(part.x1, viewport.x + b.x + b.w);
        const int y0 = std::max(part.y0, viewport.y + b.y);
        const int y1 = std::min(part.y1, viewport.y + b.y + b.h);
        for (int y = y0; y < y1; ++y) {
          uint32_t* row = part.pixels + static_cast<ptrdiff_t>(y) * part.stride;
          const uint8_t* alpha =
              v.alpha.data() + static_cast<size_t>(y - viewport.y) * v.width - viewport.x;
          int x = x0;
#if defined(__SSE2__)
          // Where SDL's blend is d * (255 - a) >> 8 (and d where a is 0), four pixels at once.
          if (simple) {
            const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
            const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            for (; x + 4 <= x1; x += 4) {
              uint32_t four = 0;
              std::memcpy(&four, alpha + x, 4);
              if (four == 0) continue;
              __m128i* at = reinterpret_cast<__m128i*>(row + x);
              const __m128i px = _mm_loadu_si128(at);
              const __m128i a16 =
                  _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
              const __m128i spread = _mm_unpacklo_epi16(a16, a16);
              const __m128i keepLo = _mm_sub_epi16(full, _mm_unpacklo_epi32(spread, spread));
              const __m128i keepHi = _mm_sub_epi16(full, _mm_unpackhi_epi32(spread, spread));
              const __m128i lo =
                  _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), keepLo), 8);
              const __m128i hi =
                  _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), keepHi), 8);
              const __m128i dark =
                  _mm_or_si128(_mm_andnot_si128(alphaByte, _mm_packus_epi16(lo, hi)),
                               _mm_and_si128(alphaByte, px));
              const __m128i clear = _mm_cmpeq_epi32(_mm_unpacklo_epi16(a16, zero), zero);
              _mm_storeu_si128(
                  at, _mm_or_si128(_mm_and_si128(clear, px), _mm_andnot_si128(clear, dark)));
            }
          }
#endif
          for (; x < x1; ++x) {
            const uint32_t a = alpha[x];
            if (a == 0) continue;
            const uint8_t* lut = over + a * 768;
            const uint32_t p = row[x];
            row[x] = (p & 0xFF000000u) | uint32_t{lut[(p >> 16) & 0xFF]} << 16 |
                     uint32_t{lut[256 + ((p >> 8) & 0xFF)]} << 8 | lut[512 + (p & 0xFF)];
          }
        }
      }
    });
    painter_.UnlockTarget();
    return;
  }
  if (!v.texture) {
    std::vector<uint32_t> pixels(v.alpha.size());
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t{v.alpha[i]} << 24;
    v.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  v.width, v.height);
    if (!v.texture) return;
    SDL_UpdateTexture(v.texture, nullptr, pixels.data(), v.width * 4);
    SDL_SetTextureBlendMode(v.texture, SDL_BLENDMODE_BLEND);
  }
  for (const SDL_Rect& b : bands) {
    if (b.w <= 0 || b.h <= 0) continue;
    const SDL_Rect dst{viewport.x + b.x, viewport.y + b.y, b.w, b.h};
    SDL_RenderCopy(renderer_, v.texture, &b, &dst);
  }
}

// What SDL's software blending of black at each alpha makes of each value of each channel: a
// picture of every value is blended over by a black picture of every alpha, the way Vignette
// blends, and read back.
bool Renderer::EnsureOverBlack() {
  if (!overBlack_.empty()) return true;
  if (overBlackFailed_) return false;
  overBlackFailed_ = true;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* black =
      soft ? SDL_CreateTexture(soft, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256)
           : nullptr;
  bool ok = false;
  if (black) {
    // Row d holds the value d in red, 255 - d in green and d ^ 0x5A in blue; column a is black
    // at alpha a.
    std::vector<uint32_t> alphas(256 * 256);
    for (uint32_t y = 0; y < 256; ++y)
      for (uint32_t x = 0; x < 256; ++x) {
        static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] =
            0xFF000000u | y << 16 | (255 - y) << 8 | (y ^ 0x5Au);
        alphas[y * 256 + x] = x << 24;
      }
    SDL_UpdateTexture(black, nullptr, alphas.data(), 256 * 4);
    SDL_SetTextureBlendMode(black, SDL_BLENDMODE_BLEND);
    ok = SDL_RenderCopy(soft, black, nullptr, nullptr) == 0;
    SDL_RenderFlush(soft);
    if (ok) {
      overBlack_.assign(256 * 768, 0);
      for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
          const uint32_t p = static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
          uint8_t* lut = overBlack_.data() + x * 768;
          lut[y] = static_cast<uint8_t>(p >> 16);
          lut[256 + (255 - y)] = static_cast<uint8_t>(p >> 8);
          lut[512 + (y ^ 0x5Au)] = static_cast<uint8_t>(p);
        }
    }
  }
  if (black) SDL_DestroyTexture(black);
  if (soft) SDL_DestroyRenderer(soft);
  SDL_FreeSurface(surface);
  overBlackFailed_ = !ok;
  // Most SDL builds blend so; then the four-at-once path gives the same bytes.
  overBlackIsShift_ = ok;
  for (uint32_t a = 0; ok && a < 256; ++a)
    for (uint32_t c = 0; c < 768; ++c) {
      const uint32_t d = c & 255;
      overBlackIsShift_ =
          overBlackIsShift_ && overBlack_[a * 768 + c] == (a == 0 ? d : (d * (255 - a)) >> 8);
    }
  return ok;
}

// ---- Pictures ----

Picture Renderer::ReadPixels() {
  painter_.Flush();
  Picture p;
  const Vec2 size = targetSize();
  p.width = static_cast<int>(size.x);
  p.height = static_cast<int>(size.y);
  p.rgba.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
  if (p.empty()) return p;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(),
                           p.width * 4) != 0) {
    Log::Error(std::string("render: cannot read the target's pixels: ") + SDL_GetError());
    return {};
  }
  return p;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
  Picture p = ReadPixels();
  if (p.empty()) {
    Log::Error("screenshot: nothing to write to " + path.string() + " (the target has no pixels)");
    return false;
  }
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // target alpha means nothing
  return p.SavePng(path);
}

Rgba8 Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void Picture::Set(int x, int y, Rgba8 pixel) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  rgba[i] = pixel.r, rgba[i + 1] = pixel.g, rgba[i + 2] = pixel.b, rgba[i + 3] = pixel.a;
}

bool Picture::SavePng(const std::filesystem::path& path) const {
  if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::Error("picture: cannot write " + path.string() + ": the picture is empty");
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error("picture: cannot write " + path.string() + ": " + SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) Log::Error("picture: cannot write " + path.string() + ": " + IMG_GetError());
  return ok;
}

Picture Picture::Load(const std::filesystem::path& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    Log::Error("picture: cannot read " + path.string() + ": " + IMG_GetError());
    return {};
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    Log::Error("picture: cannot read " + path.string() + ": " + SDL_GetError());
    return {};
  }
  Picture p;
  p.width = s->w;
  p.height = s->h;
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < p.height; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    std::copy(row, row + p.width * 4, p.rgba.begin() + static_cast<size_t>(y) * p.width * 4);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return p;
}

}  // namespace sky
