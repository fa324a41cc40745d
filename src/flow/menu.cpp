#include "flow/menu.h"

#include "core/scene_index.h"
#include "engine/scene.h"

namespace sky {

void Menu::StartGame() {
  scene().LoadScene(scenes::kLevelSelect);
}

}  // namespace sky
