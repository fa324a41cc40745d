#pragma once
// The frame-rate label of a level's HUD. It obeys the stored setting "FPS_Display", read every
// frame so that a change made in the pause menu shows at once: while paused the label reads
// "FPS: 30" (on) or nothing (off); while the game runs a measuring routine rewrites it once per
// interval. The routine measures against real time, so the rate is the drawn frames per real
// second whatever the time scale, but it waits in game time and so rests while the game is paused.

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace sky {

class Scene;
class Text;
class Time;
class Transform;

// The whole frames per second of `frames` drawn in `seconds` of real time, halves to the even
// neighbour (59.5 -> 60, 58.5 -> 58). `seconds` must be positive.
int RoundedFrameRate(int64_t frames, double seconds);
// "FPS: 60".
std::string FrameRateText(int rate);
// The counter text for the frames drawn and the real time passed since `frame0` and `time0`;
// false (and `out` untouched) when no real time has passed.
bool MeasureFrameRate(const Time& time, int64_t frame0, double time0, std::string& out);

class Display_FPS : public Behaviour {
 public:
  static constexpr const char* kPausedText = "FPS: 30";

  int FramesPerSec = 0;
  float frequency = 1;  // measuring interval, seconds
  std::string fps;      // the last counter text
  Ref<Text> _fpsText;

  void Start() override;
  void Update() override;

  bool fpsOn = false;
  bool coroutineOn = false;
  bool coroutineShouldStart = false;
  bool coroutineShouldStop = false;

 private:
  Routine Measure();
  void Show(const char* text);
};

// A frame-rate label named "FPS" in the HUD's top-left corner, under the shields.
Display_FPS& AddFrameRateLabel(Scene& scene, Transform* hud);

}  // namespace sky
