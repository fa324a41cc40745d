/*
 * Both exits ask the scene directly for their target, with no loader between.
 */
#include "flow/menu.h"

#include "core/scene_index.h"
#include "engine/scene.h"

namespace sky {

void Menu::StartGame() {
  scene().LoadScene(scenes::kLevelSelect);
}

void Menu::LoadLeaderboards() {
  scene().LoadScene(scenes::kLeaderboards);
}

}  // namespace sky
