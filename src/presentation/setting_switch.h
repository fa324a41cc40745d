#pragma once
// A settings switch row: a rounded on/off control with its label on the left and "On" or "Off"
// on the right. The state text follows the switch every frame, so it is right whoever flips it
// (a finger, a key, the page reading the store), at once and while the game is paused.

#include <string>

#include "engine/object.h"
#include "engine/ui/canvas.h"

namespace sky {

class Scene;
class Text;
class Toggle;

class OnOffLabel : public Behaviour {
 public:
  Ref<Toggle> toggle;
  Ref<Text> state;
  const char* onText = "On";
  const char* offText = "Off";

  void Start() override { LateUpdate(); }
  void LateUpdate() override;
};

// A switch row named `name` at `rect` under `page`, showing `label`. Its state text is the child
// "State".
Toggle& AddSettingSwitch(Scene& scene, Transform* page, const std::string& name,
                         const std::string& label, RectDef rect);

}  // namespace sky
