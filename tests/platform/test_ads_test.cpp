// The test-mode ad services: the events a real service raises, in its order, between frames and
// never inside the call that caused them; the outcomes tests and scripts drive; the page's Skip
// and Close and the keys that press them.

#include "platform/test_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

// One frame's time step. Run turns seconds into a number of these.
constexpr float kDt = 1.f / 60;

class TestAdsTest : public ::testing::Test {
 protected:
  // The placements load in this order, and the videos test expects their ready events in the same
  // order.
  TestAdsTest() : service(CreateTestAdService(scene, {.placements = {"video", "Banner"}})) {}

  // Adding 0.5 before the cast rounds to the nearest whole frame, so 0.3 s gives 18 frames even if
  // the division comes out slightly under 18.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) Frame();
  }
  // The UI handles input before the scene's frame runs, so a button pressed by a key acts on the
  // ad page first and its events can go out in that same frame.
  void Frame() {
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(kDt);
  }
  // The release comes after the frame, so the key is seen as pressed during exactly one Frame and
  // as released in the next.
  void Tap(Key key) {
    scene.input().KeyDown(key);
    Frame();
    scene.input().KeyUp(key);
  }

  // A rewarded ad whose every event is written down by name.
  std::shared_ptr<RewardedAd> RecordedAd(const std::string& unit = "unit") {
    auto ad = service.CreateAd(unit);
    ad->OnAdLoaded.Subscribe([this] { events.push_back("loaded"); });
    ad->OnAdFailedToLoad.Subscribe(
        [this](const AdError& e) { events.push_back("failed-to-load " + std::to_string(e.code)); });
    ad->OnAdOpening.Subscribe([this] { events.push_back("opening"); });
    ad->OnAdFailedToShow.Subscribe([this](const AdError&) { events.push_back("failed-to-show"); });
    ad->OnUserEarnedReward.Subscribe([this](const AdReward&) { events.push_back("reward"); });
    ad->OnAdClosed.Subscribe([this] { events.push_back("closed"); });
    return ad;
  }

  Scene scene;
  UiSystem ui;
  TestAdService& service;
  std::vector<std::string> events;
};

// Writes each event down with its placement, except errors, which are recorded without one.
struct Listener final : VideoAdListener {
  std::vector<std::string> heard;
  void OnAdReady(const std::string& p) override { heard.push_back("ready " + p); }
  void OnAdStarted(const std::string& p) override { heard.push_back("started " + p); }
  void OnAdError(const std::string&) override { heard.push_back("error"); }
  void OnAdFinished(const std::string& p, ShowResult r) override {
    heard.push_back("finished " + p + " " + std::string(ShowResultName(r)));
  }
};

TEST_F(TestAdsTest, RewardedEventsComeInTheServicesOrderAndNeverInsideTheCall) {
  auto ad = RecordedAd();
  ad->LoadAd({});
  EXPECT_TRUE(events.empty());
  Run(0.3f);
  // Loading is still going on after 0.3 s and done by 0.6 s, which is why the other tests run 0.6
  // s before they show an ad.
  EXPECT_FALSE(ad->IsLoaded());  // a load takes its time
  Run(0.3f);
  ASSERT_EQ(events, std::vector<std::string>{"loaded"});

  ad->Show();
  EXPECT_EQ(events.size(), 1u);  // not inside Show
  // The page appears at once; only the opening event waits for the next frame.
  EXPECT_TRUE(service.page->activeSelf());
  Frame();
  EXPECT_EQ(events.back(), "opening");
  Run(service.settings.adSeconds);
  EXPECT_EQ(service.secondsLeft(), 0);
  EXPECT_TRUE(service.closeButton->gameObject().activeInHierarchy());
  service.Close();
  EXPECT_EQ(events.back(), "opening");  // not inside Close either
  // Close hides the ad immediately, while reward and closed follow in the next frame, the reward
  // first.
  EXPECT_FALSE(service.showing());
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
  // A shown ad is used up.
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(TestAdsTest, DrivenOutcomesRaiseWhatARealServiceRaises) {
  struct Case {
    TestAdOutcome outcome;
    bool beforeLoad;  // driven before the load completes (else while the ad shows)
    std::vector<std::string> events;
  };
  // An outcome driven before loading waits for its step: Finished and FailedToShow let the ad load
  // and act when it is shown. After a failed load, Show reports failed-to-show, because there is
  // no ad to open.
  const Case cases[] = {
      {TestAdOutcome::Finished, false, {"loaded", "opening", "reward", "closed"}},
      {TestAdOutcome::Skipped, false, {"loaded", "opening", "closed"}},
      {TestAdOutcome::Finished, true, {"loaded", "opening", "reward", "closed"}},
      {TestAdOutcome::FailedToShow, true, {"loaded", "failed-to-show"}},
      {TestAdOutcome::FailedToLoad, true, {"failed-to-load 2", "failed-to-show"}},
      {TestAdOutcome::NoFill, true, {"failed-to-load 3", "failed-to-show"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TestAdOutcomeName(c.outcome)) +
                 (c.beforeLoad ? " before" : " during"));
    events.clear();
    auto ad = RecordedAd();
    if (c.beforeLoad) service.Drive(c.outcome);
    ad->LoadAd({});
    Run(0.6f);
    ad->Show();
    Frame();
    if (!c.beforeLoad) service.Drive(c.outcome);
    // Much shorter than the ad itself, so an ad that has ended by now was ended by the driven
    // outcome and not by its clock.
    Run(0.2f);
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(service.showing());
    EXPECT_FALSE(service.page->activeSelf());
  }
}

TEST_F(TestAdsTest, SkipComesAfterAFewSecondsAndCloseAtTheEndByTouchOrKeys) {
  auto ad = RecordedAd();
  ad->LoadAd({});
  Run(0.6f);
  ad->Show();
  Run(1.2f);
  // Too early: neither Skip nor Escape ends it, and Escape goes to no one behind the page.
  service.Skip();
  // With Tap's frame the ad has run about 1.22 s and the label counts down from 2; 2.1 s more
  // takes it past the wait, and the label changes to offer the skip.
  Tap(Key::Escape);
  EXPECT_TRUE(service.showing());
  EXPECT_EQ(service.skipButton->GetComponentInChildren<Text>()->text, "Skip in 2");
  Run(2.1f);
  EXPECT_EQ(service.skipButton->GetComponentInChildren<Text>()->text, "Skip, no reward");
  Tap(Key::Escape);
  // Tap's frame presses Skip, and this one is there to deliver the closed event. No reward comes
  // with it.
  Frame();
  EXPECT_FALSE(service.showing());
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));

  // Watched to the end: Return presses the Close that the page now offers.
  events.clear();
  auto next = RecordedAd();
  next->LoadAd({});
  Run(0.6f);
  next->Show();
  Run(service.settings.adSeconds + 0.1f);
  // Return presses whatever has the focus, so the page must have moved it to Close by the time the
  // ad ends.
  EXPECT_EQ(FocusNavigator::ActiveScope(scene)->focused(), service.closeButton.Get());
  Tap(Key::Return);
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
}

TEST_F(TestAdsTest, VideosReportTheirEndToEveryListenerStillRegistered) {
  // The service calls these local objects later, and it outlives them as a member of the fixture,
  // so both are removed before the test ends.
  Listener first, second;
  service.AddListener(first);
  service.AddListener(second);
  service.Initialize("game", true);
  service.Initialize("game", true);  // harmless
  Run(0.6f);
  // Each placement is reported ready once, although Initialize was called twice.
  EXPECT_EQ(first.heard, (std::vector<std::string>{"ready video", "ready Banner"}));
  EXPECT_TRUE(service.IsReady("video"));

  struct Case {
    std::string placement;
    std::optional<TestAdOutcome> outcome;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"video", TestAdOutcome::Finished, {"started video", "finished video finished"}},
      {"video", TestAdOutcome::Skipped, {"started video", "finished video skipped"}},
      {"video", TestAdOutcome::FailedToShow, {"error", "finished video failed"}},
      {"elsewhere", std::nullopt, {"error", "finished elsewhere failed"}},  // not configured
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    Run(0.6f);  // the placement loads again after each show
    second.heard.clear();
    // A failure to show has to be set before Show, whereas the other outcomes need an ad that is
    // already running and are driven a frame later. Even a show that fails ends with a finished
    // event, so a caller waiting for the end always gets one.
    if (c.outcome == TestAdOutcome::FailedToShow) service.Drive(*c.outcome);
    service.Show(c.placement);
    EXPECT_TRUE(second.heard.empty());
    Frame();
    if (c.outcome && c.outcome != TestAdOutcome::FailedToShow) service.Drive(*c.outcome);
    Frame();
    EXPECT_EQ(second.heard, c.heard);
  }
  // A listener that leaves hears nothing more.
  service.RemoveListener(first);
  first.heard.clear();
  Run(0.6f);
  service.Show("video");
  Run(0.1f);
  EXPECT_TRUE(first.heard.empty());
  service.RemoveListener(second);
}

TEST_F(TestAdsTest, AFailedPlacementLoadsAgainAfterTheRetryDelay) {
  Listener l;
  service.AddListener(l);
  service.Drive(TestAdOutcome::NoFill);
  service.Initialize("game", true);
  Run(0.6f);
  EXPECT_FALSE(service.IsReady("video"));
  EXPECT_EQ(l.heard.front(), "error");
  // The retry waits its delay and then needs a full load, with 0.1 s to spare. It succeeds because
  // the driven NoFill applied to the earlier load only.
  Run(service.settings.retrySeconds + service.settings.loadSeconds + 0.1f);
  EXPECT_TRUE(service.IsReady("video"));
  service.RemoveListener(l);
}

TEST_F(TestAdsTest, TheBannerShowsLabelledAtTheBottomCentreUntilHidden) {
  service.SetBannerPosition(BannerPosition::BottomCenter);
  service.ShowBanner("Banner");
  ASSERT_TRUE(service.bannerShown());
  const UiRect r = service.banner->GetComponent<RectTransform>()->ReferenceRect();
  // Bottom centre means the middle of a reference screen 1920 units wide, with y = 0 at the lower
  // edge.
  EXPECT_FLOAT_EQ(r.center().x, 960);
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_NE(service.bannerLabel->text.find("Test banner"), std::string::npos);
  service.HideBanner();
  EXPECT_FALSE(service.bannerShown());
}

TEST_F(TestAdsTest, TheScriptHookNamesWhatIsWrong) {
  std::string why;
  EXPECT_TRUE(RunTestAdHook(scene, "no-fill", why));
  EXPECT_FALSE(RunTestAdHook(scene, "explode", why));
  EXPECT_NE(why.find("unknown ad outcome 'explode'"), std::string::npos) << why;
  Scene bare;
  // The outcome name is valid here, so the missing service is the only reason to refuse it.
  EXPECT_FALSE(RunTestAdHook(bare, "finished", why));
  EXPECT_NE(why.find("no test ad service"), std::string::npos) << why;
}

TEST(TestAdSettingsTest, PlacementsAndTimesComeFromTheAdsSection) {
  std::string error;
  const auto config = GameConfig::Parse(
      R"({"ads": {"shopPlacement": "a", "mapPlacement": "b", "bannerPlacement": "a",
                  "testAdSeconds": 7, "testSkipAfterSeconds": -1, "mapButton": "video"}})",
      error);
  ASSERT_TRUE(config) << error;
  const TestAdSettings s = TestAdSettings::FromConfig(*config);
  // "a" is named by two keys and listed once. "video" is left out because mapButton is not a
  // placement key.
  EXPECT_EQ(s.placements, (std::vector<std::string>{"a", "b"}));  // in name order, once each
  EXPECT_EQ(s.adSeconds, 7);
  EXPECT_EQ(s.skipAfterSeconds, TestAdSettings{}.skipAfterSeconds);  // a negative time is refused
}

}  // namespace
}  // namespace sky
