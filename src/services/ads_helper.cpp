/*
 * Copies the current manager handle at start and again on each press, so a failed request shakes
 * this button even after another screen's button was bound.
 */
#include "services/ads_helper.h"

#include "services/ad_mod_manager.h"

namespace sky {

void AdsHelper::Bind() {
  adManagerScript = AdMod_Manager::Instance;
  if (AdMod_Manager* manager = adManagerScript.Get()) manager->AdButtonAnimator = AdButtonAnim;
}

void AdsHelper::Start() {
  Bind();
}

void AdsHelper::SearchAdsManagerAndRequest() {
  Bind();
  if (AdMod_Manager* manager = adManagerScript.Get())
    manager->RequestRewardedAd();
  else
    ReportMissingOnce(*this, "adManagerScript", "AdsHelper: no rewarded-ad manager is running");
}

}  // namespace sky
