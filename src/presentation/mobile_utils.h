#pragma once
// The developer's frame-rate counter, measured as the HUD's label is: it writes its counter to the
// debug log and shows it in a small label near the top-right corner. It has no setting. The level
// rig adds it only to runs started with --dev.

#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace sky {

class Scene;
class Text;
class Transform;

class MobileUtilsScript : public Behaviour {
 public:
  int FramesPerSec = 0;
  float frequency = 1;
  std::string fps;
  Ref<Text> label;

  void Start() override;
  void LateUpdate() override;
  Routine FPS();
};

// The developer counter on `hud`: a small label near its top-right corner.
MobileUtilsScript& AddDeveloperFrameRate(Scene& scene, Transform* hud);

}  // namespace sky
