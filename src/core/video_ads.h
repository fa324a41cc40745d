#pragma once
// The video and banner ad service as the game sees it: full-screen videos by placement name,
// whose end is reported to listeners with a result, and one banner. A platform binding (the
// test-mode service in platform/test_ads.h, or a network client) implements it on a component
// of a long-lived object; the game finds it as the scene's one live VideoAdService.
//
// Listener calls arrive on the main thread between frames, never inside the call that caused
// them. A listener stays registered until it removes itself, so a listener that goes away (a
// screen's manager) removes itself first.

#include <string>
#include <string_view>

namespace sky {

class Scene;

// How a video ended. The numbers are the service's own.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

enum class BannerPosition { BottomCenter, TopCenter };

class VideoAdListener {
 public:
  virtual ~VideoAdListener() = default;
  virtual void OnAdReady(const std::string& placementId) = 0;
  virtual void OnAdStarted(const std::string& placementId) = 0;
  virtual void OnAdError(const std::string& message) = 0;
  virtual void OnAdFinished(const std::string& placementId, ShowResult result) = 0;
};

class VideoAdService {
 public:
  virtual ~VideoAdService() = default;

  // The listener hears ready, start, error and finish events of every placement.
  virtual void AddListener(VideoAdListener& listener) = 0;
  virtual void RemoveListener(VideoAdListener& listener) = 0;
  // May be called by every user; later calls are harmless.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Plays the video of a placement; its end comes as OnAdFinished with a result (Failed, after
  // OnAdError, when it cannot play).
  virtual void Show(const std::string& placementId) = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& placementId) = 0;
  virtual void HideBanner() = 0;
};

// The scene's video-ad service (long-lived objects included), or null when none is bound.
VideoAdService* FindVideoAdService(const Scene& scene);

std::string_view ShowResultName(ShowResult result);

}  // namespace sky
