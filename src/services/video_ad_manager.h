#pragma once
// The common part of the three video-ad managers (AdsManager, CompleteAds, UnlockAds): each sits
// on the screen that offers its kind of video, listens to the video service while the screen
// lives, passes every show request through the age gate and reacts to finished videos. Only the
// finish event does anything; ready, start and error are ignored.
//
// The service's finish event does not say which screen asked, so every manager that is
// listening reacts to every finished video. A manager stops listening when its screen goes, so
// the service never calls into a screen that no longer exists.

#include <string>

#include "core/video_ads.h"
#include "engine/object.h"

namespace sky {

class YearsChecker;

class VideoAdManager : public Behaviour, public VideoAdListener {
 public:
  Ref<YearsChecker> AskForAgeScript;  // the screen's age gate
  std::string gameId;                 // "VideoAdsGameId" of the configuration

  // Registers with the service and starts it in test mode.
  void Start() override;
  void OnDestroy() override;

  void OnAdReady(const std::string&) override {}
  void OnAdStarted(const std::string&) override {}
  void OnAdError(const std::string&) override {}

  // The gate's branches, as the managers log them.
  enum class Gate { Shown = 1, Explained = 2, Asked = 3 };

 protected:
  // Over 13: shows `placement` (no readiness test: a placement that cannot play reports a
  // failed finish). Under 13: the explanation panel. Unanswered: the question panel.
  Gate ShowThroughAgeGate(const std::string& placement);

 private:
  VideoAdService* listeningTo_ = nullptr;
  Ref<Component> serviceComponent_;  // the service, when it lives on a component
};

}  // namespace sky
