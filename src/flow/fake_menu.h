#pragma once
// Fake_Menu: the start-up title screen (build index 0, the scene opened at launch). It leads on
// to the level-select map, the shop, the credits and the settings through the scene's loader,
// with its transition.

#include "flow/title_menu_base.h"

namespace sky {

class LevelLoader;

class Fake_Menu : public TitleMenuBase {
 public:
  // Carries the scene's LevelLoader; authored inactive so the transition is idle while the
  // title shows. Every operation below activates it before asking it to load.
  Ref<GameObject> levelLoaderO;

  void fake_StartGame();        // the scene after this one: the level-select map
  void fakeLoadShop();          // 18
  void fakeLoadCredits();       // 20
  void fakeLoadSettings();      // 23
  void fakeLoadLeaderboards();  // 22

 private:
  LevelLoader* ActivateLoader();
};

}  // namespace sky
