/*
 * Decides at start whether a level is done, ready or locked, and keeps the flags and the visible
 * look in step through the three Enter methods. Each frame a locked button checks its stored key
 * again and turns ready once it is set. A click reads the flags to choose between the level loader
 * and the ad panel.
 */
#include "flow/lv_button.h"

#include <string>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/level_loader.h"
#include "services/ad_panel.h"

namespace sky {
namespace {

void SetLabel(const Ref<GameObject>& look, const std::string& text) {
  if (GameObject* g = look.Get())
    if (Text* label = g->GetComponentInChildren<Text>(true)) label->text = text;
}

void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

}  // namespace

void LvButton::Start() {
  const std::string number = std::to_string(myIndex);
  SetLabel(myLock, number);
  SetLabel(myReady, number);
  SetLabel(mySoon, number);
  const PreferenceStore& prefs = scene().prefs();
  // Checked first: a done level returns here without storing its unlocked key.
  if (prefkeys::kIsDone.IsSet(prefs, myIndex)) {
    EnterDone();
    return;
  }
  if (LevelOpens(prefs, myIndex, levelIsBuilt))
    EnterReady();
  else
    EnterLocked();
}

void LvButton::Update() {
  // EnterReady sets isUnlocked, so the key is no longer read after the change.
  if (!isUnlocked && !isDone && prefkeys::kUnlocked.IsSet(scene().prefs(), myIndex)) EnterReady();
}

void LvButton::OnLevelButtonClicked() {
  if (leavesTheMap()) {
    if (LevelLoader* loader = levelLoader.Get())
      loader->LoadLevel(scenes::LevelToBuildIndex(myIndex));
    else
      ReportMissingOnce(*this, "levelLoader",
                        "LvButton " + std::to_string(myIndex) + " has no level loader");
    return;
  }
  AdPanel* panel = AdPanelScript.Get();
  if (!panel) {
    ReportMissingOnce(*this, "AdPanelScript",
                      "LvButton " + std::to_string(myIndex) + " has no ad panel");
    return;
  }
  panel->gameObject().SetActive(true);
  panel->SetLevelNumber(myIndex);
}

void LvButton::DeleteProgress() {
  scene().prefs().DeleteAll();
}

void LvButton::EnterLocked() {
  isUnlocked = false;
  ShowLook(Look::Locked);
}

void LvButton::EnterReady() {
  isUnlocked = true;
  prefkeys::kUnlocked.Set(scene().prefs(), myIndex, 1);
  ShowLook(Look::Ready);
}

void LvButton::EnterDone() {
  isUnlocked = true;
  isDone = true;
  ShowLook(Look::Done);
}

void LvButton::ShowLook(Look look) {
  // Only the look is replaced. An unbuilt level 3 with level 2 done still has isUnlocked set and
  // its key stored.
  if (comingSoon()) look = Look::ComingSoon;
  look_ = look;
  // Exactly one of these four conditions holds, so the previous look is hidden as the new one
  // appears.
  Show(mySoon, look == Look::ComingSoon);
  Show(myLock, look == Look::Locked);
  Show(myReady, look == Look::Ready);
  Show(myWon, look == Look::Done);
}

}  // namespace sky
