/*
 * Turns widget fields into stencil settings and painter calls. Draw gets a rectangle already in
 * screen pixels plus a scale, so radii, outlines and font sizes, kept in reference pixels, are
 * multiplied by that scale on the way to the painter; PreferredSize converts back the other way.
 * Nothing is cached, so a changed field shows at the next Draw.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <utility>

namespace sky {

UiMaterial UiComponent::MaterialForRendering() const {
  UiMaterial m;
  m.SetStencilComp(StencilCompare::Equal);
  return m;
}

// ---- Image ----

Image::Image(ImageDef def)
    : color(def.color),
      look(def.look),
      cornerRadius(def.cornerRadius),
      outlineWidth(def.outlineWidth),
      outlineColor(def.outlineColor),
      polygon(std::move(def.polygon)),
      picture(std::move(def.picture)),
      raycastTarget(def.raycastTarget),
      maskable(def.maskable),
      drawOutsideMask(def.drawOutsideMask) {}

UiMaterial Image::MaterialForRendering() const {
  UiMaterial m;
  // maskable is tested first, so an image with it off ignores drawOutsideMask.
  if (!maskable)
    m.SetStencilComp(StencilCompare::Always);
  else
    m.SetStencilComp(drawOutsideMask ? StencilCompare::NotEqual : StencilCompare::Equal);
  return m;
}

void Image::Draw(const UiDrawContext& ctx) {
  const UiRect& r = ctx.rect;
  const UiColor fill = color * tint_;
  const UiColor rim = outlineColor * tint_;
  const float rimWidth = outlineWidth * ctx.scale;
  const bool drawFill = fill.a > 0;
  const bool drawRim = rimWidth > 0 && rim.a > 0;
  switch (look) {
    case ImageLook::Plain:
    case ImageLook::Rounded: {
      // Capped at half the shorter side, where the corner arcs meet: radius 24 at scale 2 asks for
      // 48, but a 200 by 60 rectangle gets 30.
      const float radius = look == ImageLook::Rounded
                               ? std::min(cornerRadius * ctx.scale, std::min(r.width, r.height) / 2)
                               : 0.f;
      if (drawFill) ctx.painter.FillRoundedRect(r, radius, fill);
      if (drawRim) ctx.painter.StrokeRoundedRect(r, radius, rimWidth, rim);
      break;
    }
    case ImageLook::Circle: {
      const float radius = std::min(r.width, r.height) / 2;
      if (drawFill) ctx.painter.FillCircle(r.center(), radius, fill);
      if (drawRim) ctx.painter.StrokeCircle(r.center(), radius, rimWidth, rim);
      break;
    }
    case ImageLook::Polygon: {
      // Fewer than three points enclose no area. This look has no outline, so a clear fill draws
      // nothing.
      if (polygon.size() < 3 || !drawFill) break;
      std::vector<Vec2> points;
      points.reserve(polygon.size());
      for (Vec2 p : polygon) points.push_back({r.x + p.x * r.width, r.y + p.y * r.height});
      ctx.painter.FillPolygon(points, fill);
      break;
    }
    case ImageLook::Picture:
      if (!picture.empty() && drawFill) ctx.painter.DrawPicture(r, picture, fill);
      break;
  }
}

// ---- Text ----

Text::Text(TextDef def)
    : text(std::move(def.text)),
      fontSize(def.fontSize),
      color(def.color),
      alignment(def.alignment),
      bold(def.bold),
      wrap(def.wrap),
      raycastTarget(def.raycastTarget) {}

UiTextStyle Text::StyleAt(float scale) const {
  return {
      .size = fontSize * scale, .color = color, .alignment = alignment, .bold = bold, .wrap = wrap};
}

Vec2 Text::PreferredSize(UiPainter& painter) const {
  const RectTransform* rt = rectTransform();
  const float scale = rt ? rt->ScreenScale() : 1.f;
  // The result is divided by scale, so zero must not get past here.
  if (scale <= 0) return {};
  // Screen pixels, like the scaled style; 0 when no wrapping applies. A measured width of 300 at
  // scale 1.5 comes back as 200.
  const float wrapWidth = wrap && rt ? rt->ScreenRect().width : 0.f;
  return painter.MeasureText(text, StyleAt(scale), wrapWidth) / scale;
}

void Text::Draw(const UiDrawContext& ctx) {
  if (text.empty() || color.a <= 0) return;
  ctx.painter.DrawText(ctx.rect, text, StyleAt(ctx.scale));
}

}  // namespace sky
