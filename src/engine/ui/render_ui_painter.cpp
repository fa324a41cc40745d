/*
 * Turns UI drawing calls into calls on the renderer's painter, its text and SDL's clip. Shapes and
 * clips are flipped with the target's height at the time of the call, while text and pictures
 * receive the rectangle unflipped. A clip stays in force for later draws until SetClip changes it.
 */
#include "engine/ui/render_ui_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/render.h"

namespace sky {
namespace {

TextStyle ToTextStyle(const UiTextStyle& s) {
  TextStyle t;
  t.size = s.size;
  t.color = s.color;
  // These casts need HAlign and VAlign to number their values in the same order as AnchorColumn
  // and AnchorRow; reordering one side alone would misplace text.
  t.hAlign = static_cast<HAlign>(AnchorColumn(s.alignment));
  t.vAlign = static_cast<VAlign>(AnchorRow(s.alignment));
  t.bold = s.bold;
  t.wrap = s.wrap;
  return t;
}

}  // namespace

float RenderUiPainter::height() const {
  return renderer_.targetSize().y;
}

void RenderUiPainter::SetClip(const std::optional<UiRect>& clip) {
  // Shapes queued so far belong to the old clip, so they are drawn before it changes.
  renderer_.painter().Flush();
  if (!clip) {
    SDL_RenderSetClipRect(renderer_.sdl(), nullptr);
    return;
  }
  // Edges round outwards to keep partly covered pixels. On a target 600 high, y 100 and height
  // 50.5 give top 449 and bottom 500, so the clip is 51 high.
  const int x0 = static_cast<int>(std::floor(clip->x));
  const int x1 = static_cast<int>(std::ceil(clip->x + clip->width));
  const int top = static_cast<int>(std::floor(height() - (clip->y + clip->height)));
  const int bottom = static_cast<int>(std::ceil(height() - clip->y));
  const SDL_Rect r{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
  SDL_RenderSetClipRect(renderer_.sdl(), &r);
}

// Local space of a UI shape: pixels, y up, centred on the rectangle; mapped to the y-down target.
static Affine2 RectToTarget(const UiRect& rect, float targetHeight) {
  const Vec2 c = rect.center();
  // The -1 mirrors y: a point 10 above the centre lands 10 less than the centre's target y.
  return {1, 0, 0, -1, c.x, targetHeight - c.y};
}

void RenderUiPainter::FillRoundedRect(const UiRect& rect, float radius, UiColor color) {
  // The corner radius is capped at half the shorter side: a 100 by 40 rectangle asked for 30 gets
  // 20.
  ShapeDef def{.kind = radius > 0 ? ShapeKind::RoundedRect : ShapeKind::Rect,
               .size = rect.size(),
               .cornerRadius = std::min(radius, std::min(rect.width, rect.height) * 0.5f),
               .color = color};
  PaintShape(renderer_.painter(), def, RectToTarget(rect, height()), 1);
}

void RenderUiPainter::StrokeRoundedRect(const UiRect& rect, float radius, float width,
                                        UiColor color) {
  ShapeDef def{.kind = radius > 0 ? ShapeKind::RoundedRect : ShapeKind::Rect,
               .size = rect.size(),
               .cornerRadius = std::min(radius, std::min(rect.width, rect.height) * 0.5f),
               .color = Color::Clear(),
               .outlineWidth = width,
               .outlineColor = color};
  PaintShape(renderer_.painter(), def, RectToTarget(rect, height()), 1);
}

void RenderUiPainter::FillCircle(Vec2 center, float radius, UiColor color) {
  renderer_.painter().FillCircle({center.x, height() - center.y}, radius, color);
}

void RenderUiPainter::StrokeCircle(Vec2 center, float radius, float width, UiColor color) {
  ShapeDef def{.kind = ShapeKind::Circle,
               .radius = radius,
               .color = Color::Clear(),
               .outlineWidth = width,
               .outlineColor = color};
  PaintShape(renderer_.painter(), def, {1, 0, 0, -1, center.x, height() - center.y}, 1);
}

void RenderUiPainter::FillPolygon(std::span<const Vec2> points, UiColor color) {
  // The points are read-only, so they are flipped in a copy; the member vector keeps its capacity
  // between calls.
  scratch_.assign(points.begin(), points.end());
  for (Vec2& p : scratch_) p.y = height() - p.y;
  renderer_.painter().FillPolygon(scratch_, color);
}

void RenderUiPainter::DrawPicture(const UiRect& rect, std::string_view picture, UiColor tint) {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = pictures_.find(picture);
  if (it != pictures_.end()) it->second(renderer_, rect, tint);
}

void RenderUiPainter::DrawText(const UiRect& rect, std::string_view text,
                               const UiTextStyle& style) {
  renderer_.text().Draw(rect, text, ToTextStyle(style));
}

Vec2 RenderUiPainter::MeasureText(std::string_view text, const UiTextStyle& style,
                                  float wrapWidth) {
  return renderer_.text().Measure(text, ToTextStyle(style), wrapWidth);
}

}  // namespace sky
