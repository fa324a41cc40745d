/*
 * Sends each title-screen operation to its scene through the LevelLoader found on levelLoaderO.
 * Every operation first calls ActivateLoader, which looks up the component and switches its object
 * on, and then asks it to load.
 */
#include "flow/fake_menu.h"

#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "flow/level_loader.h"

namespace sky {

// Returns null, after reporting once, when the object or its LevelLoader is missing; the callers
// then do nothing and the title stays up.
LevelLoader* Fake_Menu::ActivateLoader() {
  GameObject* holder = levelLoaderO.Get();
  LevelLoader* loader = holder ? holder->GetComponent<LevelLoader>() : nullptr;
  if (!loader) {
    ReportMissingOnce(*this, "levelLoaderO",
                      "Fake_Menu on '" + gameObject().name + "' has no level loader object");
    return nullptr;
  }
  // The loader's routine only runs on an active object.
  holder->SetActive(true);
  return loader;
}

void Fake_Menu::fake_StartGame() {
  if (LevelLoader* loader = ActivateLoader()) loader->LoadNextLevel();
}
void Fake_Menu::fakeLoadShop() {
  if (LevelLoader* loader = ActivateLoader()) loader->LoadLevel(scenes::kShop);
}
void Fake_Menu::fakeLoadCredits() {
  if (LevelLoader* loader = ActivateLoader()) loader->LoadLevel(scenes::kCredits);
}
void Fake_Menu::fakeLoadLeaderboards() {
  if (LevelLoader* loader = ActivateLoader()) loader->LoadLevel(scenes::kLeaderboards);
}
void Fake_Menu::fakeLoadSettings() {
  if (LevelLoader* loader = ActivateLoader()) loader->LoadLevel(scenes::kSettings);
}

}  // namespace sky
