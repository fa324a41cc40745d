/*
 * Measures the frame rate in an endless coroutine and leaves the result in fps, which LateUpdate
 * copies to the label. The two meet only in that string, so a missing label stops neither the
 * measuring nor the log.
 */
#include "presentation/mobile_utils.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/display_fps.h"

namespace sky {

void MobileUtilsScript::Start() {
  StartRoutine(FPS());
  Log::Debug("Start!!!!!!!!!!!!!!");
}

void MobileUtilsScript::LateUpdate() {
  // Assigned only when it differs, so the label's text is not rewritten on every frame.
  if (Text* t = label.Get(); t && t->text != fps) t->text = fps;
}

Routine MobileUtilsScript::FPS() {
  for (;;) {
    const Time& t = scene().time();
    // Both start values are taken before the wait, so the measurement can use the real time that
    // passed rather than the nominal frequency.
    const int64_t frame0 = t.frameCount();
    const double time0 = t.realtimeSinceStartup();
    co_await WaitSeconds(frequency);
    if (MeasureFrameRate(scene().time(), frame0, time0, fps)) Log::Debug(fps);
  }
}

MobileUtilsScript& AddDeveloperFrameRate(Scene& scene, Transform* hud) {
  // 150 x 20 with its top-left corner 100 in from the right edge and 10 down from the top.
  GameObject& o = CreateUiObject(scene, "DeveloperFPS", hud,
                                 RectDef{.anchorMin = {1, 1},
                                         .anchorMax = {1, 1},
                                         .pivot = {0, 1},
                                         .sizeDelta = {150, 20},
                                         .anchoredPosition = {-100, -10}});
  auto& counter = o.AddComponent<MobileUtilsScript>();
  counter.label = o.AddComponent<Text>(
      TextDef{.fontSize = 18, .color = UiPalette::kTextDim, .alignment = TextAnchor::MiddleLeft});
  return counter;
}

}  // namespace sky
