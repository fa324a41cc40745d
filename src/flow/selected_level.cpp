/*
 * Every frame the pointer is turned into a world point and the buttons are searched for the one
 * closest to it.
 */
#include "flow/selected_level.h"

#include <string>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void SelectedLevel::Update() {
  Text* label = levelNumbertext.Get();
  GameObject* cameraObject = scene().FindWithTag("MainCamera");
  Camera* camera = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
  if (!label || !camera) return;
  const Vec2 point = camera->ScreenToWorldPoint(scene().input().pointerPosition());
  float best = startDistance;
  for (size_t i = 0; i < levelButtons.size(); ++i) {
    const GameObject* button = levelButtons[i].Get();
    if (!button) continue;
    const float d = Vec2::Distance(button->transform().position().xy(), point);
    // The label is rewritten at each improvement, so the last write is the nearest: distances 7, 4
    // and 4 write "0", then "1", and the third changes nothing.
    if (d < best) {
      best = d;
      label->text = std::to_string(i);
    }
  }
}

}  // namespace sky
