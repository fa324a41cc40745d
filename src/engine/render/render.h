#pragma once
// The render module: cameras, the Renderer that draws a scene with them, and screenshots. The
// drawable components live in the headers included below (shapes.h, line_renderer.h,
// particle_renderer.h), text in text.h; painter.h builds the triangles they are all made of.
//
// A frame (App step 6):
//   renderer.DrawScene(scene);   // every live camera, lowest depth first
//   renderer.Present();          // window renderers; offscreen ones need no present
//
// Draw order. DrawScene first paints the whole target in outsideColor (what shows outside
// viewports; left out when a camera's background covers the whole target anyway), then each live
// Camera in order of `depth` (ties: creation order). A camera fills its viewport with its
// background colour (unless its clear mode is Nothing), then draws every live, visible Drawable
// whose object layer is in its culling mask and whose drawnBounds() meets its view, sorted by
//   (sorting layer: Background, Far, Mid, Default, Foreground, Effects, UI;
//    then order in layer, lower first; then creation order),
// each later one on top. With post-processing on, the glowing drawables are drawn again into a
// small buffer, blurred and added onto the picture, and a vignette darkens the corners. The glow
// keeps its place in the draw order: the glowing drawables drawn since the last glow are added
// just before the first later drawable that lies where their glow reaches (at the end, if none
// does), so whatever is drawn in front of a glowing thing hides its glow as well. Camera::Render()
// draws one camera again on demand. Screenshots read the target, so take them before Present.
//
// Spaces and units:
// - World: units (1 unit = 1 m), y up. A camera shows `orthographicSize` units above and below
//   its position, so its viewport's pixel height covers 2 * orthographicSize units; the width
//   follows the viewport's aspect. Its rotation turns the view; its scale is ignored.
// - Viewport rectangles are normalized (0..1) with the origin at the bottom-left, and screen
//   points are pixels with the origin at the bottom-left (the input model's convention).
// - Drawing interpolates dynamic bodies between their last two physics poses by
//   Time::interpolationAlpha() (see DrawPose in drawable.h); game code always reads real poses.
//
// Determinism: on the software renderer (CreateOffscreen, and windows of the dummy video driver)
// the same scene gives the same bytes, run after run, so tests compare pictures exactly.
//
//   auto& cam = scene.CreateObject("Main Camera");
//   cam.tag = "MainCamera";
//   cam.AddComponent<Camera>(CameraDef{.orthographicSize = 6, .postProcessing = true});
//   auto renderer = Renderer::CreateOffscreen(1920, 1080);
//   renderer->DrawScene(scene);
//   renderer->SaveScreenshot("shot.png");

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/drawable.h"
#include "engine/render/line_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/shapes.h"
#include "engine/render/text.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace sky {

class Renderer;
class Scene;

enum class CameraClear {
  SolidColor,  // fill the viewport with the background colour first
  Nothing,     // draw over what is there (an overlay camera)
};

struct PostProcessingDef {
  float glowIntensity = 1;         // brightness of the added glow; 0: no glow
  float vignetteStrength = 0.45f;  // darkness reached in the corners, 0..1
  float vignetteStart = 0.55f;     // share of the half-diagonal where the darkening begins
};

struct CameraDef {
  float orthographicSize = 5;  // half the view height, world units
  Rect rect{0, 0, 1, 1};       // normalized viewport, origin bottom-left
  Color backgroundColor = Color::Hex(0x18143A);
  CameraClear clearFlags = CameraClear::SolidColor;
  float depth = 0;                    // cameras draw from low to high depth
  uint32_t cullingMask = 0xFFFFFFFF;  // bit n set: objects on layer n are drawn
  bool postProcessing = false;
  PostProcessingDef post{};
};

class Camera : public Component {
 public:
  explicit Camera(CameraDef def = {}) : settings(def) {}

  // Read at every render.
  CameraDef settings;

  // The first live camera tagged "MainCamera", else the first live camera; null if none.
  static Camera* main(const Scene& scene);

  // The screen as the input model knows it (pixels); conversions without a size use it.
  Vec2 screenSize() const;
  // The viewport in pixels of a screen (or target) of that size, origin bottom-left, edges
  // rounded to whole pixels.
  Rect pixelRect(Vec2 screenSize) const;
  Rect pixelRect() const { return pixelRect(screenSize()); }
  float aspect(Vec2 screenSize) const;
  float pixelsPerUnit(Vec2 screenSize) const;

  Vec2 WorldToScreenPoint(Vec2 world, Vec2 screenSize) const;
  Vec2 WorldToScreenPoint(Vec2 world) const { return WorldToScreenPoint(world, screenSize()); }
  Vec2 ScreenToWorldPoint(Vec2 screen, Vec2 screenSize) const;
  Vec2 ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorldPoint(screen, screenSize()); }
  // The world box the camera sees on a screen of that size (rotation included).
  Bounds ViewBounds(Vec2 screenSize) const;

  // Renders this camera now into the renderer's current target (its viewport only).
  void Render(Renderer& renderer);
  // The same with the renderer that last drew this camera; nothing before the first frame.
  void Render();

 private:
  friend class Renderer;
  // World -> pixels of a target of that size (y down), for a camera at `position`, `rotation`.
  Affine2 ViewMatrix(Vec2 targetSize, Vec2 position, float rotation) const;

  std::weak_ptr<Renderer*> lastRenderer_;
};

// A picture read back from a render target: 8-bit RGBA, rows from the top, as files store them.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // x from the left, y from the TOP row (file order, unlike screen points).
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 pixel);
  // Writes a PNG; on failure logs what went wrong with the path and returns false.
  bool SavePng(const std::filesystem::path& path) const;
  // Reads a PNG (or any format SDL2_image knows); an empty picture and a logged error on failure.
  static Picture Load(const std::filesystem::path& path);
};

class Renderer {
 public:
  // Draws with an SDL renderer it does not own (a window's); destroy this first. Given the
  // window of a software renderer, the painter fills straight into the window's surface.
  explicit Renderer(SDL_Renderer* renderer, SDL_Window* window = nullptr);
  // A software renderer on a memory surface of that size: headless runs, tests, exported
  // pictures. Null (with a logged error) if SDL cannot make one.
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Black, then every live camera of the scene by depth (see the top of this file).
  void DrawScene(Scene& scene);
  // What shows outside every camera's viewport: the bars around a picture fitted to its aspect.
  Color outsideColor = Color::Black();
  // One camera into the current target, at the scene's interpolation alpha.
  void DrawCamera(Camera& camera);
  void Clear(Color color);
  void Present();

  // The current target's pixels (the whole target). For a window, call it before Present.
  Picture ReadPixels();
  // ReadPixels as an opaque PNG. Logs the path and the reason on failure and returns false.
  bool SaveScreenshot(const std::filesystem::path& path);

  SDL_Renderer* sdl() const { return renderer_; }
  Vec2 targetSize() const { return painter_.targetSize(); }
  bool offscreen() const { return surface_ != nullptr; }
  Painter& painter() { return painter_; }
  TextDraw& text() { return text_; }

 private:
  struct GlowBuffer {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  struct VignetteCache {
    SDL_Texture* texture = nullptr;  // made only to blend through SDL
    int width = 0, height = 0;
    float strength = 0, start = 0;
    std::vector<uint8_t> alpha;  // the darkening of each pixel
  };
  // A camera's backdrop as last painted: the background and the leading cached drawables
  // (Drawable::cacheFingerprint), in pixels of the whole target. They come in groups, one per
  // backdrop layer (BackdropLayer; the art of no layer is one group that moves with the world),
  // each in a picture of its own drawn with its `view`: the first over the background, the others
  // over transparent black, so their colours are premultiplied by their alpha. A frame paints
  // again only the rectangles of a group where a member changed or that a scroll of the group by
  // whole pixels uncovered, and lays the pictures over one another; anything else starts a group
  // over.
  struct LayerCache {
    struct Member {
      const Drawable* drawable = nullptr;
      uint64_t fingerprint = 0;
      Bounds drawn{};  // glows included; a world box relative to the group's layer
    };
    struct Group {
      const Transform* anchor = nullptr;      // its BackdropLayer's object, null for the world
      std::array<float, 4> turn{1, 0, 0, 1};  // the layer's rotation and scale when painted
      // The viewport's rows, each a ring of its columns: viewport column c at (c + shift) mod
      // its width, so a sideways scroll only turns the rings.
      std::vector<uint32_t> pixels;
      int shift = 0;
      std::vector<uint8_t> rowUsed;  // rows that may hold anything (above the first group)
      Affine2 view{};                // layer units -> pixels of the picture
      Affine2 lastView{};            // the group's view in the frame before
      std::vector<Member> members;
      bool valid = false;
    };
    int width = 0, height = 0;
    std::array<int, 4> viewport{};  // x, y, width, height
    uint32_t background = 0;
    std::vector<Group> groups;
    uint64_t frame = 0;  // the last DrawScene that used it
  };
  Renderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface, SDL_Window* window);
  void DrawCameraWith(Camera& camera, const std::vector<Drawable*>& sorted, float alpha);
  // Puts the camera's background and leading cached drawables on the target from its layer
  // cache (painting them where needed); returns how many of `sorted` it has dealt with, 0 when
  // the camera has nothing to cache or the target is not in memory.
  size_t DrawCachedLayers(const Camera& camera, const std::vector<Drawable*>& sorted,
                          const DrawContext& ctx, const SDL_Rect& viewport, uint32_t background,
                          std::vector<Drawable*>& drawn);
  void FillBackground(const RasterTarget& target, uint32_t pixel);
  void Glow(const Camera& camera, const std::vector<Drawable*>& drawn, const DrawContext& main,
            const SDL_Rect& viewport);
  void Vignette(const Camera& camera, const SDL_Rect& viewport);
  // The same glow in memory pictures, for targets the painter fills itself.
  void GlowInMemory(const Camera& camera, const std::vector<Drawable*>& glowing,
                    const Bounds& reach, const DrawContext& main, const SDL_Rect& viewport);
  bool EnsureGlowBuffers(int width, int height);
  bool EnsureOverBlack();
  void ReleaseGlowBuffers();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // set when this renderer owns an offscreen software renderer
  Painter painter_;
  TextDraw text_;
  std::vector<GlowBuffer> glow_;
  struct GlowPicture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
  };
  std::vector<GlowPicture> glowMemory_;
  // Working room of GlowInMemory: the blurred level premultiplied, where each column samples
  // it, and two of its rows widened to the viewport.
  std::vector<uint16_t> glowPlanes_, glowWeight_, glowRows_;
  std::vector<int> glowLeft_;
  VignetteCache vignette_;
  std::unordered_map<const Camera*, LayerCache> layerCaches_;
  uint64_t frame_ = 0;
  bool glowUnsupportedLogged_ = false;
  // SDL's blend of black at alpha a over channel value d, at [a * 768 + 256 * channel + d] for
  // red, green and blue.
  std::vector<uint8_t> overBlack_;
  bool overBlackFailed_ = false;
  bool overBlackIsShift_ = false;    // the table is d * (255 - a) >> 8, d where a is 0
  std::shared_ptr<Renderer*> self_;  // cameras keep a weak copy to find their last renderer
};

// Live drawables of the scene in draw order: sorting layer, order in layer, creation order.
std::vector<Drawable*> SortedDrawables(const Scene& scene);

}  // namespace sky
