#pragma once
// The level's number and name, shown for a moment when a level starts ("Level 1", "First
// Steps"), then faded out. It sits high on the screen, clear of the play area's centre, and
// under the menus.

#include <string>

#include "engine/object.h"

namespace sky {

class Scene;
class Text;

class LevelBanner : public Behaviour {
 public:
  static constexpr float kHoldSeconds = 2.5f;
  static constexpr float kFadeSeconds = 0.6f;

  Ref<GameObject> banner;  // a panel picture with the texts below it
  Ref<Text> number;
  Ref<Text> name;

  void Update() override;
  bool shown() const;

 private:
  float age_ = 0;  // game time: a pause keeps the banner where it is
};

// The banner on `hud` (a canvas object) for level `number` named `name`.
LevelBanner& AddLevelBanner(Scene& scene, GameObject& hud, int number, const std::string& name);

}  // namespace sky
