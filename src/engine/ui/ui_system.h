#pragma once
// UiSystem: routes touches to widgets and draws the canvases through a UiPainter. ui.h is the
// overview.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/widgets.h"

namespace sky {

class Scene;

// The app owns one per Scene and calls, every frame:
//   input.BeginFrame(); ui.ProcessInput(scene); scene.RunFrame(dt); ... ui.Draw(scene, painter);
//
// Routing: a touch that begins goes to the topmost object under it that takes touches (a
// raycast target: pictures, controls); if that object has no interactable receiver, the nearest
// ancestor that has one gets it. The receivers keep the finger until it lifts, wherever it
// moves. A touch that begins on a picture without receivers above it goes nowhere: what is
// drawn over a control shields it. Game code still sees every touch in Input.
class UiSystem {
 public:
  // Reference pixels a touch may travel before a scroll view around a button takes it over.
  static constexpr float kDragThreshold = 20;

  // The screen rectangle the canvases fit into (the camera's viewport in pixels); nullopt: the
  // whole screen. A canvas's own `viewport` wins over it.
  void SetViewport(std::optional<UiRect> screenPx) { viewport_ = screenPx; }
  std::optional<UiRect> viewport() const { return viewport_; }

  // Once per frame, after Input::BeginFrame and before the scene's updates: hands this frame's
  // touch changes to the widgets, then lets widgets move on their own (coasting scroll views).
  void ProcessInput(Scene& scene);
  // Draws the live canvases by sort order, each object after its parent, siblings in order.
  void Draw(Scene& scene, UiPainter& painter);

  // The object holding a finger (null if the finger is not the UI's).
  GameObject* CapturedObject(int fingerId) const;

  // ---- Queries that need no system: they read the canvases as they are ----

  // The topmost object that takes touches at a screen point, or null.
  static GameObject* Raycast(Scene& scene, Vec2 screen);
  // Whether a screen point lies on the UI (on any object that takes touches).
  static bool IsPointerOverUi(Scene& scene, Vec2 screen);
  // Live canvases in drawing order.
  static std::vector<Canvas*> Canvases(Scene& scene);
  // Shown touch controls with a side shorter than `minSide` reference pixels (a check for
  // screens: fingers need large targets).
  static std::vector<GameObject*> SmallTouchTargets(Scene& scene, float minSide = kMinTouchTarget);

 private:
  struct Capture {
    int fingerId = 0;
    Ref<GameObject> object;
    std::vector<Ref<UiComponent>> receivers;
    Vec2 pressPosition{};
    bool handedToScrollView = false;
  };

  void AssignViewport(Scene& scene);
  void DropStaleCaptures(Scene& scene);
  void Begin(Scene& scene, int fingerId, Vec2 position);
  void Move(int fingerId, Vec2 position);
  static void End(const Capture& c, Vec2 position);
  static void Cancel(const Capture& c);
  Capture* Find(int fingerId);
  void Erase(int fingerId);
  static GameObject* HoveredObject(Scene& scene);
  void ReportMissingRects(const std::vector<GameObject*>& objects);

  std::optional<UiRect> viewport_;
  FocusNavigator focus_;  // keys and gamepad in menus (focus.h)
  std::vector<Capture> captures_;
  std::set<uint64_t> reportedNoRect_;  // objects already told they lack a RectTransform
};

// Presses the Button or Toggle on the shown object named `name` at once: a Button fires onClick,
// a Toggle flips. On failure returns false and says why: "no object named X", "X is hidden",
// "X is not interactable", "X is not a button or toggle".
bool ClickByName(Scene& scene, std::string_view name, std::string& whyNot);

// The largest rectangle of the given aspect (width / height) centred on a screen, in pixels: the
// viewport of a camera fitted with bars.
UiRect FitAspect(Vec2 screenSize, float aspect = 16.f / 9.f);

// A new UI object under `parent` with a RectTransform.
GameObject& CreateUiObject(Scene& scene, std::string name, Transform* parent, RectDef rect = {});

}  // namespace sky
