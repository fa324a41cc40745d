#pragma once
// The widget base (UiComponent) and the pictures: Image, Text and Mask. Controls are in
// controls.h, the scroll view and the joystick in their own headers. ui.h is the overview.
//
// Every widget is a component on an object with a RectTransform. Its class reads in the fixed
// order of the toolkit's frame: layout (the RectTransform), hit-test, behaviour, draw.

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_types.h"

namespace sky {

// A touch as a widget sees it. Positions are screen pixels (bottom-left origin).
struct PointerEvent {
  int fingerId = 0;
  Vec2 position{};       // where the finger is now
  Vec2 pressPosition{};  // where it went down
  // The finger is over the receiving object: inside its rectangle and inside the viewports and
  // masks above it.
  bool inside = false;
};

// What a widget draws with: the painter and its own rectangle, already in screen pixels.
struct UiDrawContext {
  UiPainter& painter;
  UiRect rect;      // the object's rectangle on the screen
  float scale = 1;  // screen pixels per reference pixel (canvas and local scales)
};

// Base of every widget. The UiSystem calls it only while it is live (enabled, its object shown).
class UiComponent : public Component {
 public:
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

  // ---- Hit-test ----
  // Takes touches on its rectangle: they count as over the UI and reach nothing beneath it.
  virtual bool IsRaycastTarget() const { return false; }

  // ---- Behaviour ----
  // Receives touches. A touch goes to the receivers of the topmost object under it, or of its
  // nearest ancestor that has interactable receivers.
  virtual bool HandlesPointer() const { return false; }
  virtual bool IsInteractable() const { return true; }
  // Keeps a moving touch itself (slider, joystick, scroll view). A touch on any other receiver
  // that travels past the drag threshold goes to the scroll view around it, if there is one.
  virtual bool DragsPointer() const { return false; }
  // Down says whether the widget takes the touch; Move, Up and Cancel go only to widgets that
  // took it, until it ends. Cancel: the touch was taken away (by the system, by a scroll view,
  // or because the widget stopped being interactable).
  virtual bool OnPointerDown(const PointerEvent&) { return false; }
  virtual void OnPointerMove(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerCancel() {}
  // Once per UiSystem::ProcessInput, after the touches, with the last frame's real time (the UI
  // keeps moving while the game is paused).
  virtual void OnUiFrame(float /*unscaledDt*/) {}

  // ---- Draw ----
  // The material the toolkit draws (and hit-tests) this widget with. The default honours masks:
  // drawn inside them.
  virtual UiMaterial MaterialForRendering() const;
  virtual void Draw(const UiDrawContext&) {}
};

// ---- Image -----------------------------------------------------------------------------------

enum class ImageLook {
  Plain,    // a filled rectangle
  Rounded,  // a filled rectangle with rounded corners (cornerRadius)
  Circle,   // the largest circle centred in the rectangle
  Polygon,  // `polygon`, points in 0..1 of the rectangle (icons: arrows, bars)
  Picture,  // the drawing side's picture named `picture`, tinted by `color`
};

struct ImageDef {
  UiColor color = UiColor::White();
  ImageLook look = ImageLook::Plain;
  float cornerRadius = 24;  // reference pixels
  // An outline over the fill, inside the shape (Plain, Rounded, Circle). A clear `color` leaves
  // only the outline.
  float outlineWidth = 0;  // reference pixels
  UiColor outlineColor = UiPalette::kPanelRim;
  std::vector<Vec2> polygon{};
  std::string picture{};
  bool raycastTarget = true;
  bool maskable = true;          // false: masks above do not cut it
  bool drawOutsideMask = false;  // drawn only outside the nearest mask above
};

class Image : public UiComponent {
 public:
  explicit Image(ImageDef def = {});

  UiColor color;
  ImageLook look;
  float cornerRadius;
  float outlineWidth;
  UiColor outlineColor;
  std::vector<Vec2> polygon;
  std::string picture;
  bool raycastTarget;
  bool maskable;
  bool drawOutsideMask;

  // The state colour a control multiplies in (white when none): pressed, disabled, ...
  UiColor tint() const { return tint_; }
  void SetTint(UiColor tint) { tint_ = tint; }

  bool IsRaycastTarget() const override { return raycastTarget; }
  UiMaterial MaterialForRendering() const override;
  void Draw(const UiDrawContext& ctx) override;

 private:
  UiColor tint_ = UiColor::White();
};

// ---- Text ------------------------------------------------------------------------------------

struct TextDef {
  std::string text{};
  float fontSize = 40;  // reference pixels (the em height)
  UiColor color = UiPalette::kText;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = false;
  bool raycastTarget = false;  // labels let touches through to what is under them
};

class Text : public UiComponent {
 public:
  explicit Text(TextDef def = {});

  std::string text;
  float fontSize;
  UiColor color;
  TextAnchor alignment;
  bool bold;
  bool wrap;
  bool raycastTarget;

  // The style as drawn at `scale` screen pixels per reference pixel.
  UiTextStyle StyleAt(float scale) const;
  // The size of the text's block in reference pixels (wrapped to the rectangle's width when
  // `wrap` is set), as the painter measures it.
  Vec2 PreferredSize(UiPainter& painter) const;

  bool IsRaycastTarget() const override { return raycastTarget; }
  void Draw(const UiDrawContext& ctx) override;
};

// ---- Mask ------------------------------------------------------------------------------------

// Cuts the drawing and the touches of the objects below it to its rectangle (for maskable
// widgets; see UiMaterial for the ones that draw outside instead).
class Mask : public Component {
 public:
  explicit Mask(bool showMaskGraphic = true) : showMaskGraphic(showMaskGraphic) {}
  // false: the Image on the mask's own object only shapes the mask and is not drawn.
  bool showMaskGraphic;
};

}  // namespace sky
