#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {
namespace {

constexpr int kGlowLevels = 4;  // the glow buffer at half the viewport, then three halvings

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
  // The black shows only outside the viewports: a camera that fills the whole target with its
  // background covers it, and the target need not be painted twice.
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
    Clear(Color::Black());
  }
  const std::vector<Drawable*> sorted = SortedDrawables(scene);
  const float alpha = scene.time().interpolationAlpha();
  for (Camera* c : cameras) DrawCameraWith(*c, sorted, alpha);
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
  if (camera.settings.clearFlags == CameraClear::SolidColor) {
    const Color bg = camera.settings.backgroundColor;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
    SDL_RenderFillRect(renderer_, &viewport);
  }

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
  for (Drawable* d : sorted) {
    if (Culled(camera, *d) || !d->drawnBounds().Overlaps(view)) continue;
    d->Draw(ctx);
    drawn.push_back(d);
  }
  painter_.Flush();

  if (camera.settings.postProcessing) {
    if (camera.settings.post.glowIntensity > 0) Glow(camera, drawn, ctx, viewport);
    SDL_RenderSetClipRect(renderer_, &viewport);
    if (camera.settings.post.vignetteStrength > 0) Vignette(camera, viewport);
  }
}

// Glow: the glowing drawables again, into a buffer at half the viewport's size; that is halved a
// few times, the halvings are scaled back up and added together (smooth scaling does the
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
  if (!EnsureGlowBuffers(std::max(1, viewport.w / 2), std::max(1, viewport.h / 2))) return;

  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  const GlowBuffer& first = glow_[0];
  SDL_SetRenderTarget(renderer_, first.texture);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const float sx = static_cast<float>(first.width) / static_cast<float>(viewport.w);
  const float sy = static_cast<float>(first.height) / static_cast<float>(viewport.h);
  const Affine2 toBuffer{
      sx, 0, 0, sy, -static_cast<float>(viewport.x) * sx, -static_cast<float>(viewport.y) * sy};
  DrawContext ctx{
      main.painter, main.text, main.camera, toBuffer * main.view, main.pixelsPerUnit * sy,
      main.alpha,   true};
  for (Drawable* d : glowing) d->Draw(ctx);
  painter_.Flush();

  for (size_t i = 1; i < glow_.size(); ++i) {
    SDL_SetRenderTarget(renderer_, glow_[i].texture);
    SDL_SetTextureBlendMode(glow_[i - 1].texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, glow_[i - 1].texture, nullptr, nullptr);
  }
  // Sum the most blurred levels into level 2; the sharper ones stay out of the sum so the glow
  // haloes bright things rather than bleaching them.
  const size_t sum = std::min<size_t>(2, glow_.size() - 1);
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
  if (!v.texture || v.width != viewport.w || v.height != viewport.h || v.strength != strength ||
      v.start != start) {
    if (v.texture) SDL_DestroyTexture(v.texture);
    v = {nullptr, viewport.w, viewport.h, strength, start};
    std::vector<uint32_t> pixels(static_cast<size_t>(v.width) * v.height);
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(v.width) * 2 - 1;
        const float w = (static_cast<float>(y) + 0.5f) / static_cast<float>(v.height) * 2 - 1;
        const float d = std::sqrt((u * u + w * w) * 0.5f);
        pixels[static_cast<size_t>(y) * v.width + x] =
            uint32_t{ToByte(strength * SmoothStep(start, 1, d))} << 24;
      }
    v.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  v.width, v.height);
    if (!v.texture) return;
    SDL_UpdateTexture(v.texture, nullptr, pixels.data(), v.width * 4);
    SDL_SetTextureBlendMode(v.texture, SDL_BLENDMODE_BLEND);
  }
  if (!v.texture) return;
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
  for (const SDL_Rect& b : bands) {
    if (b.w <= 0 || b.h <= 0) continue;
    const SDL_Rect dst{viewport.x + b.x, viewport.y + b.y, b.w, b.h};
    SDL_RenderCopy(renderer_, v.texture, &b, &dst);
  }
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
