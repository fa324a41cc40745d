#pragma once
// Frame time, the fixed physics step, the time scale, the game clock, real time and the frame
// counter. One Time belongs to a Scene; the frame loop advances it.

#include <algorithm>
#include <cstdint>

namespace sky {

class Time {
 public:
  static constexpr float kFixedStep = 0.02f;       // physics step, seconds of game time
  static constexpr float kMaxFrameTime = 1.f / 3;  // longer frames are clamped
  static constexpr int kMaxStepsPerFrame = 20;     // 1/3 s of game time at scale 1

  // Frame time in game seconds (scaled); during FixedUpdate it reads the fixed step.
  float deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedStep; }

  // 1 is normal speed; 0 stops fixed steps, game-time waits, timers and the game clock.
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = std::max(0.f, scale); }
  // A second factor on game time that pausing (0) and resuming (1) leave alone: the player's
  // game speed, so a slowed level stays slowed through every pause. deltaTime is the frame time
  // times timeScale times speed. Kept above 0; 1 is normal.
  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = std::clamp(speed, 0.01f, 1.f); }

  // Game clock in seconds since the first scene started (scaled time).
  float time() const { return static_cast<float>(gameTime_); }
  double timeAsDouble() const { return gameTime_; }
  // Real seconds since start, as fed to the frame loop (unclamped, unscaled).
  double realtimeSinceStartup() const { return realTime_; }
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  // Share of a fixed step that has passed since the last physics step (for drawing).
  float interpolationAlpha() const {
    return static_cast<float>(std::clamp(accumulator_ / kFixedStep, 0.0, 1.0));
  }

 private:
  friend class Scene;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float speed_ = 1;
  double gameTime_ = 0;
  double realTime_ = 0;
  double accumulator_ = 0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace sky
