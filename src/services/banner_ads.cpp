/*
 * Polls once a frame from a routine until the age answer and the placement both allow the banner,
 * then hides it again on destruction.
 */
#include "services/banner_ads.h"

#include "core/pref_keys.h"
#include "core/video_ads.h"
#include "engine/scene.h"
#include "services/years_checker.h"

namespace sky {

void BannerAds::Start() {
  StartRoutine(ShowBannerWhenReady());
}

Routine BannerAds::ShowBannerWhenReady() {
  VideoAdService* service = FindVideoAdService(scene());
  if (!service) {
    ReportMissingOnce(*this, "VideoAdService", "Ads: no video-ad service is bound");
    co_return;
  }
  service->Initialize(gameID, TestMode);
  for (;;) {
    ++asked_;
    // The answer is read afresh each frame, so one given while the screen is open takes effect
    // without a reload.
    if (prefkeys::kOver13.Get(scene().prefs()) == YearsChecker::kOver13 &&
        service->IsReady(placementID))
      break;
    co_await NextFrame();
  }
  service->SetBannerPosition(BannerPosition::BottomCenter);
  service->ShowBanner(placementID);
  shown_ = true;
}

void BannerAds::OnDestroy() {
  if (!shown_) return;
  if (VideoAdService* service = FindVideoAdService(scene())) service->HideBanner();
}

}  // namespace sky
