#pragma once
// The browser binding: SDL_OpenURL hands the address to the desktop's or the phone's browser.

#include <memory>

#include "core/browser.h"

namespace sky {

std::unique_ptr<Browser> MakeSdlBrowser();

}  // namespace sky
