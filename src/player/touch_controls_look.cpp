/*
 * Start walks the listed controls and records the alphas their images and joysticks were built
 * with. LateUpdate then polls the two preferences and calls Apply when either differs from the
 * values last applied. Apply multiplies the recorded alphas, not the current ones, so repeated
 * changes do not build up. Parts added under a control after Start are not in the lists.
 */
#include "player/touch_controls_look.h"

#include <algorithm>

#include "core/pref_keys.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/arrow_press_look.h"

namespace sky {
namespace {

void CollectAll(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* child : o.transform().children()) CollectAll(child->gameObject(), out);
}

}  // namespace

void TouchControlsLook::Collect(GameObject& control) {
  std::vector<GameObject*> all;
  CollectAll(control, all);
  for (GameObject* o : all) {
    if (Image* i = o->GetComponent<Image>()) images_.push_back({*i, i->color.a, i->outlineColor.a});
    if (Joystick* j = o->GetComponent<Joystick>())
      sticks_.push_back({*j, j->backgroundColor.a, j->ringColor.a, j->handleColor.a});
    if (ArrowPressLook* a = o->GetComponent<ArrowPressLook>()) arrows_.push_back(*a);
  }
}

void TouchControlsLook::Start() {
  for (auto* list : {&scaledControls, &fadedControls})
    for (const Ref<GameObject>& c : *list)
      if (GameObject* o = c.Get()) Collect(*o);
  // size_ and opacity_ start at -1, which no clamped preference can equal, so this call applies
  // the stored settings at once.
  LateUpdate();
}

void TouchControlsLook::LateUpdate() {
  const PreferenceStore& prefs = scene().prefs();
  // A stored size of 200 is used as 150, and a stored opacity of 10 as 25, so the controls cannot
  // fade out completely.
  const int size = std::clamp(prefkeys::kControlsSize.Get(prefs), 75, 150);
  const int opacity = std::clamp(prefkeys::kControlsOpacity.Get(prefs), 25, 100);
  if (size != size_ || opacity != opacity_) Apply(size, opacity);
}

void TouchControlsLook::Apply(int sizePercent, int opacityPercent) {
  size_ = sizePercent;
  opacity_ = opacityPercent;
  const float s = static_cast<float>(sizePercent) / 100;
  const float a = static_cast<float>(opacityPercent) / 100;
  for (const Ref<GameObject>& c : scaledControls)
    if (GameObject* o = c.Get()) o->transform().SetLocalScale({s, s, 1});
  for (const ImageAlpha& i : images_)
    if (Image* image = i.image.Get()) {
      // A fill built at 0.8 shows at 0.4 for 50 % and returns to 0.8 for 100 %.
      image->color.a = i.fill * a;
      image->outlineColor.a = i.outline * a;
    }
  for (const StickAlpha& j : sticks_)
    if (Joystick* stick = j.stick.Get()) {
      stick->backgroundColor.a = j.background * a;
      stick->ringColor.a = j.ring * a;
      stick->handleColor.a = j.handle * a;
    }
  for (const Ref<ArrowPressLook>& l : arrows_)
    if (ArrowPressLook* look = l.Get()) look->opacity = a;
}

}  // namespace sky
