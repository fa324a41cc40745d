#pragma once
// The test-mode ad services: one component that serves both ad interfaces of core (rewarded
// ads, and video and banner ads) without a network. A shown ad is an in-game full-screen page,
// clearly labelled as a test ad, with a countdown; Skip is offered after a few seconds and Close
// at the end. A banner is a labelled strip at the bottom centre of the screen.
//
// It raises exactly the events a real service raises, in the same order, on the main thread
// between frames (queued by the call and delivered by this component's next Update):
//   rewarded: load -> loaded | failed to load; show -> opening | failed to show; watched to the
//             end and closed -> user earned reward, closed; skipped -> closed
//   video:    initialise -> ready per placement; show -> started, then finished(Finished |
//             Skipped), or error + finished(Failed) when it cannot play
//
// Tests and input scripts drive the outcomes (Drive, and the "ads" developer hook of scripts):
//   finished        the ad showing now ends as watched to the end (else the next one shown does)
//   skipped         the ad showing now is skipped (else the next one shown is)
//   failed-to-load  the next load that completes fails
//   no-fill         the next load that completes finds no ad to serve
//   failed-to-show  the next show fails
// A player drives them by hand: Skip, Close, and Escape or the gamepad's east button for
// whichever of the two is offered.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rewarded_ads.h"
#include "core/video_ads.h"
#include "engine/object.h"

namespace sky {

class Button;
class GameConfig;
class Image;
class RectTransform;
class Scene;
class Text;

enum class TestAdOutcome { Finished, Skipped, FailedToLoad, FailedToShow, NoFill };

// "finished", "skipped", "failed-to-load", "failed-to-show", "no-fill".
std::optional<TestAdOutcome> TestAdOutcomeFromName(std::string_view name);
std::string_view TestAdOutcomeName(TestAdOutcome outcome);

struct TestAdSettings {
  float loadSeconds = 0.5f;    // real seconds a load takes
  float adSeconds = 5;         // the countdown of a shown ad
  float skipAfterSeconds = 3;  // Skip is offered after this long
  float retrySeconds = 5;      // a placement whose load failed loads again after this long
  // The video and banner placements the service serves, loaded when it is initialised; any
  // other placement is never ready, and showing it fails.
  std::vector<std::string> placements;

  // The "ads" section of the configuration: testLoadSeconds, testAdSeconds,
  // testSkipAfterSeconds, testRetrySeconds, and every name ending in "Placement" (the video
  // placements and the banner's).
  static TestAdSettings FromConfig(const GameConfig& config);
};

class TestAdService final : public Behaviour, public RewardedAdService, public VideoAdService {
 public:
  static constexpr int kNoFillCode = 3;
  static constexpr int kLoadFailedCode = 2;
  static constexpr int kShowFailedCode = 1;

  TestAdSettings settings;

  // The page of a shown ad and the banner (built by CreateTestAdService).
  Ref<GameObject> page;
  Ref<Text> kindLabel;
  Ref<Text> countdown;
  Ref<Text> countdownCaption;
  Ref<RectTransform> progressFill;
  Ref<Button> skipButton;
  Ref<Button> closeButton;
  Ref<GameObject> banner;
  Ref<Text> bannerLabel;

  // ---- RewardedAdService ----
  void Initialize(std::function<void()> done) override;
  std::shared_ptr<RewardedAd> CreateAd(const std::string& adUnitId) override;

  // ---- VideoAdService ----
  void AddListener(VideoAdListener& listener) override;
  void RemoveListener(VideoAdListener& listener) override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  void SetBannerPosition(BannerPosition position) override;
  void ShowBanner(const std::string& placementId) override;
  void HideBanner() override;

  // ---- Driving ----
  void Drive(TestAdOutcome outcome);
  bool showing() const { return static_cast<bool>(playing_); }
  bool bannerShown() const;
  // Seconds the shown ad has left (0 once it has run out, or when none shows).
  float secondsLeft() const;

  // The page's two buttons.
  void Skip();
  void Close();

  void Update() override;
  void OnDestroy() override;

 private:
  class Ad;
  friend class Ad;
  struct Placement {
    std::string id;
    enum class State { Loading, Ready, Failed } state = State::Loading;
    double due = 0;  // real time the load (or the retry) completes
  };
  struct Playing {
    std::shared_ptr<Ad> rewarded;  // set for a rewarded ad
    std::string placement;         // set for a video
    float elapsed = 0;
  };
  enum class End { Watched, Skipped };

  double Now() const;
  void Post(std::function<void()> event);
  void Load(const std::shared_ptr<Ad>& ad);
  void Show(const std::shared_ptr<Ad>& ad);
  void StartLoading(Placement& p, double delay);
  Placement* FindPlacement(std::string_view id);
  const Placement* FindPlacement(std::string_view id) const;
  Placement& PlacementFor(const std::string& id);
  // The next load's injected failure, if one is pending.
  std::optional<AdError> TakeLoadFailure();
  void Open(Playing playing);
  void Finish(End end);
  void RefreshPage();
  void RaiseToListeners(std::function<void(VideoAdListener&)> call);

  std::vector<std::function<void()>> events_;
  std::vector<VideoAdListener*> listeners_;
  std::vector<std::shared_ptr<Ad>> loading_;
  std::vector<Placement> placements_;
  std::optional<Playing> playing_;
  std::optional<TestAdOutcome> nextLoad_;  // FailedToLoad or NoFill
  bool nextShowFails_ = false;
  std::optional<End> nextEnd_;
  bool videoInitialized_ = false;
  std::string bannerPlacement_;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
};

// Builds the service (its page and banner hidden) on an object of its own that survives scene
// changes, above every screen but the save notice.
TestAdService& CreateTestAdService(Scene& scene, TestAdSettings settings = {});

// The "ads" developer hook of input scripts: `hook ads OUTCOME` drives the scene's test service.
bool RunTestAdHook(Scene& scene, std::string_view args, std::string& whyNot);

}  // namespace sky
