#pragma once
// Menu: the title menu (build index 21, reached from the pause menu). Its start button opens the
// level-select map at once, without the transition.

#include "flow/title_menu_base.h"

namespace sky {

class Menu : public TitleMenuBase {
 public:
  Ref<GameObject> sortingBalken;  // not read by the game

  // The level-select map at once, without the transition.
  void StartGame();
  // The leaderboards screen, the way StartGame leaves.
  void LoadLeaderboards();
};

}  // namespace sky
