#include "core/browser.h"

#include <string>

#include "engine/log.h"

namespace sky {
namespace {

class NoBrowser : public Browser {
 public:
  bool Open(std::string_view url) override {
    Log::Info("browser: none here; not opening " + std::string(url));
    return false;
  }
};

std::unique_ptr<Browser>& Installed() {
  static std::unique_ptr<Browser> browser = std::make_unique<NoBrowser>();
  return browser;
}

}  // namespace

Browser& TheBrowser() {
  return *Installed();
}

// The previous browser is destroyed here, so references from TheBrowser must not outlive this
// call.
void InstallBrowser(std::unique_ptr<Browser> browser) {
  Installed() = browser ? std::move(browser) : std::make_unique<NoBrowser>();
}

}  // namespace sky
