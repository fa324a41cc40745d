#pragma once
// The display the game runs on: fullscreen or a window of a size, and whether presenting waits
// for the display's refresh (vsync). The app owns it; the scene hands it to the game (null in
// tests that build a bare Scene).
//
// A windowed run drives the real window. A headless run gets the stand-in, which keeps the
// mode it is given and logs each change ("display: fullscreen, vsync on"), so scripts can see
// what a window would have done.

#include <string>

namespace sky {

struct DisplayMode {
  bool fullscreen = false;  // the desktop's own resolution, borderless
  bool vsync = true;
  int width = 1280;  // the window's size while windowed, in screen points
  int height = 720;

  bool operator==(const DisplayMode&) const = default;
};

// "fullscreen, vsync on" or "window 1600 x 900, vsync off".
std::string DescribeDisplayMode(const DisplayMode& mode);

class Display {
 public:
  virtual ~Display() = default;
  // Switches to `mode` where it differs from the current one. A window size the desktop cannot
  // hold is the platform's to fit.
  virtual void Apply(const DisplayMode& mode) = 0;
  // The mode now: a window the player resized or a fullscreen key pressed shows here.
  virtual DisplayMode current() const = 0;
};

// The headless stand-in: no window, the mode kept and logged.
class HeadlessDisplay : public Display {
 public:
  void Apply(const DisplayMode& mode) override;
  DisplayMode current() const override { return mode_; }

 private:
  DisplayMode mode_;
};

}  // namespace sky
