// The skin pictures the shop, the profile panel and the level-complete screen show: one per
// skin, drawn inside its rectangle, standing on its bottom edge, each telling its skin apart.
// The grid of all 19 at avatar size is written to /tmp/skins.png for a look.

#include "presentation/skin_pictures.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "economy/skin_catalogue.h"
#include "engine/render/render.h"
#include "engine/ui/render_ui_painter.h"

namespace sky {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// IsBackdrop spells out the same colour in bytes; change both together.
constexpr Color kBackdrop = Color::Hex(0x18143A);

// The last valid index is 18, so 19 is the first one out of range.
TEST(SkinPictures, AreNamedAfterTheSkins) {
  EXPECT_EQ(SkinPictureName(0), "skin/White");
  EXPECT_EQ(SkinPictureName(13), "skin/Spiegelei");
  EXPECT_EQ(SkinPictureName(18), "skin/Red");
  EXPECT_EQ(SkinPictureName(19), "skin/White") << "out of range: the default skin";
}

class SkinPictureDrawing : public ::testing::Test {
 protected:
  // The pictures are registered before any test draws, since DrawPicture finds them by name.
  void SetUp() override {
    renderer = Renderer::CreateOffscreen(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    painter = std::make_unique<RenderUiPainter>(*renderer);
    RegisterSkinPictures(*painter);
  }
  // Draws one picture alone into `rect` and reads the target back.
  Picture DrawAlone(int index, const UiRect& rect, UiColor tint = UiColor::White()) {
    renderer->Clear(kBackdrop);
    painter->DrawPicture(rect, SkinPictureName(index), tint);
    // The flush has to come before the read, so that the pixels include the picture just drawn.
    renderer->painter().Flush();
    return renderer->ReadPixels();
  }
  // Declared before the painter, which is built on it and so must be destroyed first.
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<RenderUiPainter> painter;
};

// Adds up the differences of the three colour channels and ignores alpha. One step of rounding in
// each channel, 3 in all, still counts as backdrop.
bool IsBackdrop(Rgba8 p) {
  const Rgba8 b{0x18, 0x14, 0x3A, 0xFF};
  return std::abs(p.r - b.r) + std::abs(p.g - b.g) + std::abs(p.b - b.b) <= 3;
}

TEST_F(SkinPictureDrawing, EachStaysInItsRectangleStandsOnItsFloorAndLooksItsOwn) {
  const UiRect rect{800, 300, 160, 160};  // bottom-left origin; rows 620..779 from the top
  // UiRect counts from the bottom and Picture from the top, so top is 1080 - 460 = 620 and floor
  // is 1080 - 300 - 1 = 779, the last row inside.
  const int top = kHeight - static_cast<int>(rect.y + rect.height),
            floor = kHeight - static_cast<int>(rect.y) - 1;
  std::set<std::vector<uint8_t>> seen;
  for (const SkinEntry& skin : SkinCatalogue()) {
    SCOPED_TRACE(skin.name);
    const Picture shot = DrawAlone(skin.index, rect);
    // Rows grow downwards, so the lowest point is the largest y. Starting at -1 makes an empty
    // drawing fail the floor check.
    int inside = 0, outside = 0, lowest = -1;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        if (IsBackdrop(shot.At(x, y))) continue;
        const bool in = x >= rect.x && x < rect.x + rect.width && y >= top && y <= floor;
        (in ? inside : outside)++;
        if (in) lowest = std::max(lowest, y);
      }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 160 * 160 / 5) << "the figure fills a good part of its frame";
    EXPECT_GE(lowest, floor - 3) << "the boots stand on the bottom edge";
    std::vector<uint8_t> crop;
    for (int y = top; y <= floor; ++y)
      for (int x = static_cast<int>(rect.x); x < rect.x + rect.width; ++x) {
        const Rgba8 p = shot.At(x, y);
        crop.insert(crop.end(), {p.r, p.g, p.b});
      }
    // The insert fails only when an earlier skin gave exactly the same bytes; a single differing
    // pixel is enough to pass.
    EXPECT_TRUE(seen.insert(std::move(crop)).second) << "looks like another skin";
  }
}

TEST_F(SkinPictureDrawing, TheTintDarkensTheFigure) {
  const UiRect rect{100, 100, 160, 160};
  const Picture plain = DrawAlone(0, rect);
  // The tint's 0x40 is 64 of 255, so white should come out near 64, well under the limit of 90.
  const Picture dark = DrawAlone(0, rect, UiColor::Hex(0x404040));
  // Counted so that the test can't pass by finding no bright pixels to compare.
  int white = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < 400; ++x)
      if (const Rgba8 p = plain.At(x, y); p.r > 200 && p.g > 200 && p.b > 200) {
        ++white;
        EXPECT_LT(dark.At(x, y).r, 90) << x << "," << y;
      }
  EXPECT_GT(white, 1000) << "the white skin is white";
}

TEST_F(SkinPictureDrawing, AllNineteenAtAvatarSize) {
  renderer->Clear(kBackdrop);
  constexpr float kCell = 180, kPicture = 160, kLabel = 36;
  for (const SkinEntry& skin : SkinCatalogue()) {
    // Ten cells to a row, with y falling from row to row because it is measured from the bottom.
    // Skin 13 lands in column 3, row 1, at x = 60 + 3 * 180 = 600 and y = 960 - 2 * 256 = 448.
    const int column = skin.index % 10, row = skin.index / 10;
    const float x = 60 + column * kCell, y = kHeight - 120 - (row + 1) * (kPicture + kLabel + 60);
    painter->FillRoundedRect({x, y, kCell - 14, kPicture + kLabel + 20}, 18, UiPalette::kPanel);
    painter->DrawPicture({x + 3, y + kLabel + 12, kPicture, kPicture}, SkinPictureName(skin.index),
                         UiColor::White());
    painter->DrawText({x, y + 4, kCell - 14, kLabel}, skin.name,
                      UiTextStyle{.size = 26, .color = UiPalette::kText});
  }
  renderer->painter().Flush();
  // Only the writing is checked here; the look of the grid is left to the eye.
  EXPECT_TRUE(renderer->SaveScreenshot("/tmp/skins.png"));
}

}  // namespace
}  // namespace sky
