/*
 * Describes a display mode in words and lets the headless display log that text for each mode it
 * stores, staying silent when the requested mode equals the current one.
 */
#include "engine/display.h"

#include "engine/log.h"

namespace sky {

std::string DescribeDisplayMode(const DisplayMode& mode) {
  std::string text = mode.fullscreen ? std::string("fullscreen")
                                     : "window " + std::to_string(mode.width) + " x " +
                                           std::to_string(mode.height);
  return text + (mode.vsync ? ", vsync on" : ", vsync off");
}

void HeadlessDisplay::Apply(const DisplayMode& mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Log::Info("display: " + DescribeDisplayMode(mode));
}

}  // namespace sky
