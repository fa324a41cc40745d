// Post-processing's vignette blended by the renderer itself into memory gives the bytes SDL's
// blending of the vignette picture gives, over every value of every channel and at sizes whose
// widths are odd, so a post-processed frame looks the same whichever of the two draws it.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"

namespace sky {
namespace {

TEST(Vignette, InMemoryGivesSdlsBytes) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  Log::SetConsoleEcho(false);
  for (auto [width, height] : {std::pair{256, 144}, {301, 167}}) {
    Scene scene;
    scene.input().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition(Vec3{0, 0, -10});
    cam.AddComponent<Camera>(
        CameraDef{.orthographicSize = 5,
                  .postProcessing = true,
                  .post = {.glowIntensity = 0, .vignetteStrength = 0.9f, .vignetteStart = 0.2f}});
    // Opaque upright rectangles in gradients, which both ways fill alike: every value of each
    // channel somewhere in the darkened corners.
    for (int i = 0; i < 3; ++i)
      scene.CreateObject("Stripe").AddComponent<ShapeRenderer>(
          ShapeDef{.size = {20, 10.f / 3},
                   .offset = {0, -5.f + 10.f / 3 * (static_cast<float>(i) + 0.5f)},
                   .color = Color{i == 0 ? 1.f : 0.f, i == 1 ? 1.f : 0.f, i == 2 ? 1.f : 0.3f},
                   .color2 = Color{0, 0.5f, i == 0 ? 0.f : 1.f},
                   .gradient = Gradient::Horizontal});
    auto renderer = Renderer::CreateOffscreen(width, height);
    renderer->DrawScene(scene);
    const Picture inMemory = renderer->ReadPixels();

    SDL_Texture* texture = SDL_CreateTexture(renderer->sdl(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    ASSERT_NE(texture, nullptr);
    SDL_SetRenderTarget(renderer->sdl(), texture);
    renderer->DrawScene(scene);
    const Picture bySdl = renderer->ReadPixels();
    SDL_SetRenderTarget(renderer->sdl(), nullptr);
    SDL_DestroyTexture(texture);

    ASSERT_EQ(inMemory.rgba.size(), bySdl.rgba.size());
    size_t differing = 0, darkened = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Rgba8 a = inMemory.At(x, y), b = bySdl.At(x, y);
        differing += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    // And it darkens: the corner is darker than without it, the middle as it was.
    Camera* camera = scene.FindObjectOfType<Camera>();
    camera->settings.post.vignetteStrength = 0;
    renderer->DrawScene(scene);
    const Picture plain = renderer->ReadPixels();
    auto sum = [](Rgba8 p) { return p.r + p.g + p.b; };
    darkened = sum(inMemory.At(1, 1)) < sum(plain.At(1, 1)) ? 1 : 0;
    EXPECT_EQ(sum(inMemory.At(width / 2, height / 2)), sum(plain.At(width / 2, height / 2)));
    EXPECT_EQ(differing, 0u) << width << " x " << height;
    EXPECT_EQ(darkened, 1u) << width << " x " << height;
  }
  Log::SetConsoleEcho(true);
}

}  // namespace
}  // namespace sky
