#include "flow/display_time.h"

#include <cmath>
#include <cstdio>

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "core/smoothing.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/widgets.h"
#include "flow/game_speed.h"
#include "services/google_manager.h"

namespace sky {

std::string FormatSeconds(float seconds) {
  // Work in double so the float's exact value decides the rounding, not a second rounding step.
  const long long hundredths = std::llround(static_cast<double>(seconds) * 100.0);
  const long long magnitude = hundredths < 0 ? -hundredths : hundredths;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02lld.%02lld", hundredths < 0 ? "-" : "", magnitude / 100,
                magnitude % 100);
  return buf;
}

TimeText FormatTime(float seconds) {
  const int minutes = static_cast<int>(std::floor(seconds / 60.f));
  if (minutes == 0) return {.seconds = FormatSeconds(seconds)};
  return {.hasMinutes = true,
          .minutes = std::to_string(minutes) + ":",
          .seconds = FormatSeconds(seconds - 60.f * static_cast<float>(minutes))};
}

void Display_Time::Start() {
  time = 0;
  highscore = prefkeys::kHighscore.Get(scene().prefs(), WhichLIsIt);
  if (!highscoreText || !bestMin) {
    ReportMissingOnce(*this, "highscoreText",
                      "Display_Time on '" + gameObject().name + "' lacks its best-time labels");
    return;
  }
  const TimeText best = FormatTime(highscore);
  if (best.hasMinutes) bestMin->text = best.minutes;
  highscoreText->text = highscore == 0 ? kNoBestText : best.seconds;
}

void Display_Time::Update() {
  if (levelHasEnded) return;
  // The minutes come from the time before this frame's step, so for the frames just before a
  // full minute the seconds label reads 60.00 and the minutes label changes one frame later.
  const int minutes = static_cast<int>(std::floor(time / 60.f));
  time += scene().time().deltaTime();
  if (!timerText || !timerMin) {
    ReportMissingOnce(*this, "timerText",
                      "Display_Time on '" + gameObject().name + "' lacks its clock labels");
    return;
  }
  if (minutes != 0) {
    timerMin->text = std::to_string(minutes) + ":";
    timerText->text = FormatSeconds(time - 60.f * static_cast<float>(minutes));
  } else {
    timerText->text = FormatSeconds(time);
  }
}

void Display_Time::SaveTime() {
  levelHasEnded = true;
  PreferenceStore& prefs = scene().prefs();
  // A slowed run keeps its time apart: never a best time, never posted.
  const GameSpeed* speed = scene().FindObjectOfType<GameSpeed>();
  const bool assisted = speed && speed->assisted();
  prefkeys::kLastTimeAssisted.Set(prefs, BoolToInt(assisted));
  if (assisted) {
    const float best = prefkeys::kAssistedBest.Get(prefs, WhichLIsIt);
    if (time < best || best == 0) prefkeys::kAssistedBest.Set(prefs, WhichLIsIt, time);
    prefkeys::kLastTime.Set(prefs, time);
    return;
  }
  // Strictly faster: equalling the best is not a new best.
  if (time < highscore || highscore == 0) {
    prefkeys::kHighscore.Set(prefs, WhichLIsIt, time);
    GameServices& services = gameServices ? *gameServices : StandInGameServices();
    if (GoogleManager_::Connected()) {
      services.ReportScore(SecondsToScoreMillis(time), TheGameConfig().Id("BestTimeLeaderboardId"),
                           [](bool ok) {
                             if (!ok) Log::Info(kPostFailedLine);
                           });
    }
  }
  prefkeys::kLastTime.Set(prefs, time);
}

}  // namespace sky
