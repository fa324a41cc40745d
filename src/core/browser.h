#pragma once
// The system browser, as the game asks it to open a web address. The game opens only addresses
// from its configuration (the "links" section of assets/config.json), never one made of input.
// Until a binding is installed (a windowed run installs SDL's), the stand-in opens nothing and
// says so in the log, so tests and headless runs never start a browser.

#include <memory>
#include <string_view>

namespace sky {

class Browser {
 public:
  virtual ~Browser() = default;
  // Opens `url` in the browser; false (and a log line) when it could not.
  virtual bool Open(std::string_view url) = 0;
};

// The installed browser, or the stand-in.
Browser& TheBrowser();
// Installs `browser` (null puts the stand-in back).
void InstallBrowser(std::unique_ptr<Browser> browser);

}  // namespace sky
