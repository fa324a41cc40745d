/*
 * Checks a level's clock from the text of its labels to the score it posts. Each frame adds game
 * time and rewrites the labels; SaveTime then stops the clock, stores the run as the last time
 * and, if it beats the best, replaces that and posts it in milliseconds when an account is signed
 * in. The fixture builds the clock with its labels and a sign-in manager, while other tests use a
 * bare clock or a refusing account. A stored best has to be written before the clock's first
 * frame, and time may be overwritten after it.
 */
#include "flow/display_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "core/smoothing.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "services/google_manager.h"
#include "support/fake_game_services.h"
#include "support/game_config_for_test.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

TEST(TimeText, MinutesOnlyFromOneMinuteAndSecondsInTwoPlusTwoDigits) {
  struct Case {
    float t;
    bool hasMinutes;
    const char* minutes;
    const char* seconds;
  };
  // The minutes are decided on the unrounded time and the seconds are rounded afterwards, so
  // 59.996 reads 60.00 with no minutes. 125.256 leaves 5.256 after two minutes and reads 05.26,
  // and 0.125, exactly halfway, goes up to 00.13.
  const Case cases[] = {
      {0.f, false, "", "00.00"},     {5.3f, false, "", "05.30"},      {59.99f, false, "", "59.99"},
      {59.996f, false, "", "60.00"}, {60.f, true, "1:", "00.00"},     {61.5f, true, "1:", "01.50"},
      {65.3f, true, "1:", "05.30"},  {125.256f, true, "2:", "05.26"}, {600.f, true, "10:", "00.00"},
      {0.125f, false, "", "00.13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const TimeText text = FormatTime(c.t);
    EXPECT_EQ(text.hasMinutes, c.hasMinutes);
    EXPECT_EQ(text.minutes, c.minutes);
    EXPECT_EQ(text.seconds, c.seconds);
  }
  EXPECT_EQ(FormatSeconds(123.4f), "123.40");  // more integer digits are kept
}

using RecordingServices = testing::FakeGameServices;

// The sign-in manager whose flag the clock reads; its automatic sign-in asks `account`.
void SignInManager(Scene& scene, GameServices& account) {
  GoogleManager_& manager = scene.CreateObject("GoogleManager_").AddComponent<GoogleManager_>();
  // Kept as a plain pointer, so the account must outlive the scene; callers declare it first.
  manager.gameServices = &account;
}

// A level scene's clock with its four labels, for level 3 (build index 4).
class DisplayTimeTest : public ::testing::Test {
 protected:
  // Kept apart from the constructor so that a test can store a best time before the clock exists.
  void Build() {
    GameObject& canvas = scene.CreateObject("HUD");
    canvas.AddComponent<Canvas>();
    // Puts a text object under the canvas and returns a reference to its text component, ready to
    // assign to the clock.
    auto label = [&](const char* name, const char* text) {
      GameObject& o = CreateUiObject(scene, name, &canvas.transform());
      return Ref<Text>(o.AddComponent<Text>(TextDef{.text = text}));
    };
    GameObject& o = scene.CreateObject("Timer");
    clock = &o.AddComponent<Display_Time>();
    clock->WhichLIsIt = 3;
    clock->timerText = label("timerText", "00.00");
    clock->highscoreText = label("highscoreText", "00.00");
    clock->timerMin = label("timerMin", "");
    clock->bestMin = label("bestMin", "");
    clock->gameServices = &services;
    SignInManager(scene, services);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.RunFrame(kDt);
  }

  testing::GameConfigForTest config;
  // Declared before the scene, whose clock and sign-in manager point to it, so that it is
  // destroyed after them.
  RecordingServices services;
  Scene scene;
  // Null until Build runs; the scene owns the component.
  Display_Time* clock = nullptr;
};

TEST_F(DisplayTimeTest, NoBestShowsDashesAndTheFirstRunBecomesTheBestAndIsPosted) {
  Build();
  Run(1);
  EXPECT_EQ(clock->highscoreText->text, "----");
  EXPECT_EQ(clock->bestMin->text, "");
  // With the frame already run this makes 90 steps of 1/60 s. The sum of floats is not exactly
  // 1.5, hence the tolerance below.
  Run(89);  // 1.5 s
  clock->SaveTime();
  const float t = clock->time;
  EXPECT_NEAR(t, 1.5f, 1e-4);
  EXPECT_EQ(prefkeys::kHighscore.Get(scene.prefs(), 3), t);
  // Reads the same value through its raw name, which pins the key that saved games depend on.
  EXPECT_EQ(scene.prefs().GetFloat("Highscore3"), t);
  EXPECT_EQ(prefkeys::kLastTime.Get(scene.prefs()), t);
  ASSERT_EQ(services.scores.size(), 1u);
  EXPECT_EQ(services.scores[0].first, SecondsToScoreMillis(t));
  EXPECT_EQ(services.scores[0].second, TheGameConfig().Id("BestTimeLeaderboardId"));

  const std::string shown = clock->timerText->text;
  Run(30);
  EXPECT_EQ(clock->time, t) << "the clock stops at the finish";
  EXPECT_EQ(clock->timerText->text, shown);
}

TEST_F(DisplayTimeTest, OnlyAStrictlyFasterRunReplacesTheBest) {
  struct Case {
    float best;
    float run;
    bool newBest;
  };
  const Case cases[] = {{10.f, 9.5f, true}, {10.f, 10.f, false}, {10.f, 10.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    // A scene of its own for each case keeps one case's stored times out of the next. The services
    // are shared, so their scores are cleared by hand.
    Scene fresh;
    SignInManager(fresh, services);
    services.scores.clear();
    fresh.prefs().SetFloat("Highscore3", c.best);
    // This clock has no labels assigned, so it also has to run with unset references.
    Display_Time& d = fresh.CreateObject("Timer").AddComponent<Display_Time>();
    d.WhichLIsIt = 3;
    d.gameServices = &services;
    fresh.RunFrame(kDt);
    // Set after the first frame so that SaveTime sees exactly this value, which the tie of 10
    // against 10 needs.
    d.time = c.run;
    d.SaveTime();
    EXPECT_EQ(fresh.prefs().GetFloat("Highscore3"), c.newBest ? c.run : c.best);
    EXPECT_EQ(fresh.prefs().GetFloat("LastTime"), c.run) << "stored whether best or not";
    EXPECT_EQ(services.scores.size(), c.newBest ? 1u : 0u);
  }
}

TEST_F(DisplayTimeTest, ShowsAStoredBestWithMinutesAndCountsOnlyInGameTime) {
  // 75.25 s is one minute and 15.25 s, split over the two labels below.
  scene.prefs().SetFloat("Highscore3", 75.25f);
  Build();
  Run(1);
  EXPECT_EQ(clock->bestMin->text, "1:");
  EXPECT_EQ(clock->highscoreText->text, "15.25");

  const float before = clock->time;
  scene.time().SetTimeScale(0);
  // Two seconds' worth of frames, which would show clearly if the clock ignored the time scale.
  Run(120);
  EXPECT_EQ(clock->time, before) << "paused: the clock stands";
  scene.time().SetTimeScale(1);
}

TEST_F(DisplayTimeTest, TheSecondsLabelCanRead60BeforeTheMinutesLabelTurns) {
  Build();
  Run(1);
  clock->time = 59.995f;  // the next frame ends just short of a minute... or past it
  Run(1);
  // Minutes come from the time before the frame: this frame still shows seconds only.
  EXPECT_EQ(clock->timerMin->text, "");
  EXPECT_EQ(clock->timerText->text, FormatSeconds(clock->time));
  // 59.995 + 1/60 is about 60.012. The frame began below a minute, so all of it is shown as
  // seconds.
  EXPECT_EQ(clock->timerText->text, "60.01");
  Run(1);
  // This frame begins past 60, so the minute appears and the seconds drop to about 00.03.
  EXPECT_EQ(clock->timerMin->text, "1:");
  EXPECT_EQ(clock->timerText->text, FormatSeconds(clock->time - 60.f));
  EXPECT_EQ(clock->timerText->text.substr(0, 3), "00.");
}

TEST(DisplayTime, WithoutASignedInAccountTheBestIsStoredButNothingIsPosted) {
  LogCapture log;
  NotSignedInGameServices standIn;
  Scene scene;
  Display_Time& d = scene.CreateObject("Timer").AddComponent<Display_Time>();
  d.WhichLIsIt = 1;
  d.gameServices = &standIn;
  scene.RunFrame(kDt);
  d.time = 42.f;
  d.SaveTime();
  EXPECT_EQ(scene.prefs().GetFloat("Highscore1"), 42.f);
  EXPECT_EQ(standIn.refusedRequests(), 0) << "not asked at all while nobody is signed in";
  EXPECT_FALSE(log.Contains("Unaple to post highsore"));
}

TEST(DisplayTime, AFailedPostIsLogged) {
  LogCapture log;
  RecordingServices services;
  // The fake still records the score and then reports failure, so the request and the logged error
  // can both be checked.
  services.postSucceeds = false;
  Scene scene;
  SignInManager(scene, services);
  Display_Time& d = scene.CreateObject("Timer").AddComponent<Display_Time>();
  d.WhichLIsIt = 2;
  d.gameServices = &services;
  // Gives the sign-in manager a frame to sign in; without that SaveTime would not post.
  scene.RunFrame(kDt);
  d.time = 12.3456f;
  d.SaveTime();
  ASSERT_EQ(services.scores.size(), 1u);
  // 12.3456 s is 12345.6 ms, rounded to the nearest whole millisecond.
  EXPECT_EQ(services.scores[0].first, 12346);
  EXPECT_EQ(log.Count("Unaple to post highsore"), 1);
}

TEST(GameServicesStandIn, ReportsNotSignedInAndRefusesEveryRequest) {
  LogCapture log;
  NotSignedInGameServices standIn;
  EXPECT_FALSE(standIn.IsSignedIn());
  // Filled by the callbacks, which have to run before the checks below since no frame is stepped
  // here.
  std::vector<bool> answers;
  standIn.Authenticate(SignInMode::MayAlwaysPrompt,
                       [&](SignInStatus s) { answers.push_back(s == SignInStatus::Success); });
  standIn.ReportScore(SecondsToScoreMillis(61.5f), "board",
                      [&](bool ok) { answers.push_back(ok); });
  standIn.IncrementAchievement("coins", 50, [&](bool ok) { answers.push_back(ok); });
  standIn.ReportProgress("first", 100.0);
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  // Four requests but three answers: ReportProgress is called without a callback and is still
  // counted.
  EXPECT_EQ(standIn.refusedRequests(), 4);
  EXPECT_TRUE(log.Contains("not signed in, score 61500 for board dropped"));
  EXPECT_FALSE(StandInGameServices().IsSignedIn());
}

}  // namespace
}  // namespace sky
