#pragma once
// The UI's painter on the engine's Renderer: panels and controls become painter triangles, text
// goes through the renderer's TextDraw, clips become SDL clip rectangles. UI rectangles are
// screen pixels with the origin at the bottom-left; the target is y-down, so y is flipped here.

#include <functional>
#include <map>
#include <string>

#include "engine/ui/ui_types.h"

namespace sky {

class Renderer;

class RenderUiPainter final : public UiPainter {
 public:
  // Draws a named picture into a rectangle (bottom-left origin) with a tint: skin previews,
  // icons. Registered by the game; unknown names draw nothing.
  using PictureFn = std::function<void(Renderer&, const UiRect&, UiColor tint)>;

  explicit RenderUiPainter(Renderer& renderer) : renderer_(renderer) {}

  void RegisterPicture(std::string name, PictureFn draw) {
    pictures_[std::move(name)] = std::move(draw);
  }

  void SetClip(const std::optional<UiRect>& clip) override;
  void FillRoundedRect(const UiRect& rect, float radius, UiColor color) override;
  void StrokeRoundedRect(const UiRect& rect, float radius, float width, UiColor color) override;
  void FillCircle(Vec2 center, float radius, UiColor color) override;
  void StrokeCircle(Vec2 center, float radius, float width, UiColor color) override;
  void FillPolygon(std::span<const Vec2> points, UiColor color) override;
  void DrawPicture(const UiRect& rect, std::string_view picture, UiColor tint) override;
  void DrawText(const UiRect& rect, std::string_view text, const UiTextStyle& style) override;
  Vec2 MeasureText(std::string_view text, const UiTextStyle& style, float wrapWidth) override;

 private:
  float height() const;
  Renderer& renderer_;
  std::map<std::string, PictureFn, std::less<>> pictures_;
  std::vector<Vec2> scratch_;
};

}  // namespace sky
