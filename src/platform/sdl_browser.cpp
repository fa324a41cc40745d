/*
 * Passes an address to SDL_OpenURL and logs SDL's reason when that fails.
 */
#include "platform/sdl_browser.h"

#include <SDL.h>

#include <string>

#include "engine/log.h"

namespace sky {
namespace {

class SdlBrowser : public Browser {
 public:
  bool Open(std::string_view url) override {
    // SDL wants a terminated C string, which a string_view does not guarantee.
    const std::string address(url);
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    Log::Info("browser: cannot open " + address + ": " + SDL_GetError());
    return false;
  }
};

}  // namespace

std::unique_ptr<Browser> MakeSdlBrowser() {
  return std::make_unique<SdlBrowser>();
}

}  // namespace sky
