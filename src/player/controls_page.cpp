#include "player/controls_page.h"

#include "engine/input/input.h"
#include "engine/scene.h"
#include "flow/pause_menu.h"
#include "player/player_movement.h"

namespace sky {

bool ControlsPage::isOpen() const {
  const GameObject* p = page.Get();
  return p && p->activeSelf();
}

void ControlsPage::Open() {
  GameObject* p = page.Get();
  if (!p) return ReportMissingReference(*this, "ControlsPage", "page");
  if (isOpen()) return;
  p->SetActive(true);
  scene().time().SetTimeScale(0);
  PauseMenu::GameIsPaused = true;
  if (PlayerMovement* d = driver.Get()) d->DisableAllControlsUI();
}

void ControlsPage::Close() {
  if (!isOpen()) return;
  page->SetActive(false);
  scene().time().SetTimeScale(1);
  PauseMenu::GameIsPaused = false;
  if (PlayerMovement* d = driver.Get()) {
    if (d->MoonGravityOn)
      d->SwitchToMoonJoyStick();
    else
      d->SwitchToEarthJoystick();
  }
}

void ControlsPage::Toggle() {
  if (isOpen())
    Close();
  else
    Open();
}

void ControlsPage::Update() {
  const Input& in = scene().input();
  if (in.GetKeyDown(Key::F1)) Toggle();
  if (in.GetKeyDown(Key::Escape) && isOpen()) Close();
}

}  // namespace sky
