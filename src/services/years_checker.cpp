/*
 * Switches between the two age panels, each open call hiding the other one, and stores the answer
 * that the ad managers read.
 */
#include "services/years_checker.h"

#include "core/pref_keys.h"
#include "engine/scene.h"
#include "services/ads_helper.h"

namespace sky {
namespace {

void Show(const Ref<GameObject>& panel, bool on) {
  if (GameObject* p = panel.Get()) p->SetActive(on);
}

}  // namespace

void YearsChecker::OpenAsk() {
  Show(AskO, true);
  Show(ErklärungO, false);
}

void YearsChecker::OpenErklärung() {
  Show(AskO, false);
  Show(ErklärungO, true);
}

void YearsChecker::CloseYears() {
  Show(AskO, false);
  Show(ErklärungO, false);
}

void YearsChecker::Over13Yes() {
  // Stored before the helper runs, so code reached from there already reads 1.
  prefkeys::kOver13.Set(scene().prefs(), kOver13);
  if (AdsHelper* helper = scene().FindObjectOfType<AdsHelper>())
    helper->SearchAdsManagerAndRequest();
  CloseYears();
}

void YearsChecker::Under13No() {
  prefkeys::kOver13.Set(scene().prefs(), kUnder13);
  CloseYears();
}

// Leaves the stored answer untouched, so an unanswered gate asks again.
void YearsChecker::GoBack() {
  CloseYears();
}

}  // namespace sky
