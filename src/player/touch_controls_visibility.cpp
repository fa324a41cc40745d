/*
 * Compares the last kind of input with the state shown and, when they differ, switches the UI
 * components of the listed roots and all their descendants.
 */
#include "player/touch_controls_visibility.h"

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/desktop_controls.h"

namespace sky {
namespace {

void EnableWidgets(GameObject& o, bool on) {
  // The cast picks out UI components; other behaviours on the same object keep running.
  for (const auto& c : o.components())
    if (auto* widget = dynamic_cast<UiComponent*>(c.get())) widget->SetEnabled(on);
  for (Transform* child : o.transform().children()) EnableWidgets(child->gameObject(), on);
}

}  // namespace

void TouchControlsVisibility::LateUpdate() {
  const DesktopControls* d = desktop.Get();
  if (!d) return;
  const bool touch = d->lastInput() == InputKind::Touch;
  if (touch != shown_) Show(touch);
}

void TouchControlsVisibility::Show(bool on) {
  shown_ = on;
  for (const Ref<GameObject>& root : controls)
    if (GameObject* g = root.Get()) EnableWidgets(*g, on);
}

}  // namespace sky
