#pragma once
// Value types of the UI toolkit: colours, pixel rectangles, text styles, the material a widget
// draws with, listener lists, and the drawing seam (UiPainter). ui.h is the overview.
//

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/render/render_types.h"

namespace sky {

// The UI draws with the render module's colours and pixel rectangles (straight alpha 0..1; lower-
// left corner plus size, origin bottom-left). Rect::Contains is half-open: the left and bottom
// edges belong to the rectangle, the right and top do not, so neighbours never share a point.
using UiColor = Color;
using UiRect = Rect;

// The overlap of two rectangles; zero-sized (at a's corner) when they do not overlap.
constexpr UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}
constexpr bool Overlaps(const UiRect& a, const UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
constexpr bool IsEmpty(const UiRect& r) {
  return r.width <= 0 || r.height <= 0;
}

// ---- The look --------------------------------------------------------------------------------

// One palette for every screen: dark rounded panels, light text and a single accent colour.
namespace UiPalette {
inline constexpr UiColor kPanel = UiColor::Hex(0x1E1B3A, 0.92f);
inline constexpr UiColor kPanelRim = UiColor::Hex(0x4B4486);
inline constexpr UiColor kControl = UiColor::Hex(0x2E2A57);
inline constexpr UiColor kTrack = UiColor::Hex(0x3A3566);
inline constexpr UiColor kText = UiColor::Hex(0xF3F1FF);
inline constexpr UiColor kTextDim = UiColor::Hex(0xA9A3CF);
inline constexpr UiColor kAccent = UiColor::Hex(0xFFB23F);
}  // namespace UiPalette

// Controls meant for a finger are at least this many reference pixels on each side.
inline constexpr float kMinTouchTarget = 120;

// ---- Text ------------------------------------------------------------------------------------

// Where text sits in its rectangle: row (upper, middle, lower) then column.
// clang-format off
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// clang-format on
// 0 left, 1 centre, 2 right; and 0 top, 1 middle, 2 bottom.
constexpr int AnchorColumn(TextAnchor a) {
  return static_cast<int>(a) % 3;
}
constexpr int AnchorRow(TextAnchor a) {
  return static_cast<int>(a) / 3;
}

// Text as the painter gets it: sizes in screen pixels (the em height).
struct UiTextStyle {
  float size = 36;
  UiColor color = UiColor::White();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = false;  // break lines at spaces to fit the rectangle's width
  constexpr bool operator==(const UiTextStyle&) const = default;
};

// ---- Materials and masks ---------------------------------------------------------------------

// Stencil comparisons in the graphics interfaces' usual numbering. Against a rectangle mask they
// mean: Equal (and LessEqual, GreaterEqual) draw inside the mask, NotEqual (and Less, Greater)
// draw outside it, Always ignores masks and Never draws nothing.
// clang-format off
enum class StencilCompare {
  Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7,
  Always = 8,
};
// clang-format on

// The material a widget draws with: named integer properties. The toolkit reads
// "_StencilComp" (a StencilCompare value) to decide how masks apply; other names are carried
// along for whoever draws. Materials are values: a widget that wants another look returns a
// changed copy from MaterialForRendering().
struct UiMaterial {
  static constexpr std::string_view kStencilComp = "_StencilComp";

  std::map<std::string, int, std::less<>> ints;

  void SetInt(std::string_view name, int value) { ints.insert_or_assign(std::string(name), value); }
  int GetInt(std::string_view name, int fallback = 0) const {
    auto it = ints.find(name);
    return it == ints.end() ? fallback : it->second;
  }
  bool HasInt(std::string_view name) const { return ints.find(name) != ints.end(); }

  // "_StencilComp" as a comparison; a missing or unknown value reads as Always.
  StencilCompare stencilComp() const {
    const int v = GetInt(kStencilComp, static_cast<int>(StencilCompare::Always));
    return v >= 1 && v <= 8 ? static_cast<StencilCompare>(v) : StencilCompare::Always;
  }
  void SetStencilComp(StencilCompare c) { SetInt(kStencilComp, static_cast<int>(c)); }
};

// ---- Listeners -------------------------------------------------------------------------------

// A list of callbacks, called in the order they were added. Invoke works on a copy of the list,
// so a listener may add or remove listeners (the change applies from the next Invoke).
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    const std::vector<Entry> copy = listeners_;
    for (const Entry& e : copy)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    int id = 0;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

// ---- The drawing seam ------------------------------------------------------------------------

// What the toolkit needs from whoever puts pixels on the screen. Every coordinate is a screen
// pixel with the origin at the bottom-left, y up (flip to y-down when mapping onto SDL). Sizes,
// radii and widths are screen pixels too: the toolkit has already applied the canvas scale.
//
// Calls arrive in drawing order (later on top). SetClip applies to every call after it until the
// next SetClip; the toolkit leaves the clip unset (nullopt) when it is done.
class UiPainter {
 public:
  virtual ~UiPainter() = default;

  // Cuts everything drawn afterwards to `clip`; nullopt draws unclipped.
  virtual void SetClip(const std::optional<UiRect>& clip) = 0;

  // A filled rectangle with corners rounded by `radius` (0: square corners). The radius never
  // exceeds half the shorter side.
  virtual void FillRoundedRect(const UiRect& rect, float radius, UiColor color) = 0;
  // The outline of the same shape, `width` pixels wide, lying inside `rect`.
  virtual void StrokeRoundedRect(const UiRect& rect, float radius, float width, UiColor color) = 0;
  virtual void FillCircle(Vec2 center, float radius, UiColor color) = 0;
  // A ring inside the circle of `radius`, `width` pixels wide.
  virtual void StrokeCircle(Vec2 center, float radius, float width, UiColor color) = 0;
  // A simple polygon (no self-crossings), convex or concave, either winding.
  virtual void FillPolygon(std::span<const Vec2> points, UiColor color) = 0;
  // A named picture stretched over `rect`, multiplied by `tint`. The names are the drawing
  // side's own (procedural icons, skin previews); an unknown name draws nothing.
  virtual void DrawPicture(const UiRect& rect, std::string_view picture, UiColor tint) = 0;

  // Lines (split at '\n', and at spaces when wrapping) aligned inside `rect`; text may run over
  // the rectangle's edges.
  virtual void DrawText(const UiRect& rect, std::string_view text, const UiTextStyle& style) = 0;
  // Width and height in screen pixels of the text's block; wrapWidth > 0 wraps as DrawText would
  // in a rectangle that wide.
  virtual Vec2 MeasureText(std::string_view text, const UiTextStyle& style, float wrapWidth) = 0;
};

}  // namespace sky
