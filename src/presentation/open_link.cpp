#include "presentation/open_link.h"

#include "core/browser.h"
#include "core/game_config.h"
#include "core/game_services.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {

std::string OpenLink::ConfiguredUrl(std::string_view name) {
  const std::string url = TheGameConfig().Text(kLinksSection, name);
  if (url.empty()) {
    Log::Info("OpenLink: no address configured for " + std::string(name));
    return {};
  }
  const bool web = url.starts_with("https://") || url.starts_with("http://");
  if (!web || url.find_first_of(" \t\r\n\"'") != std::string::npos) {
    Log::Info("OpenLink: " + std::string(name) + " is not a web address: " + url);
    return {};
  }
  return url;
}

void OpenLink::Open(std::string_view name) {
  const std::string url = ConfiguredUrl(name);
  if (!url.empty()) TheBrowser().Open(url);
}

void OpenLink::OpenVideoChannel() {
  Open(kVideoChannelUrl);
}

void OpenLink::OpenStorePage() {
  Open(kStorePageUrl);
}

void OpenLink::DeleteSavedData() {
  // One store operation; the frame's flush writes it in one transaction with whatever else this
  // frame changed, so a kill never leaves half of the erase on disk.
  scene().prefs().DeleteAll();
  // The account's file is erased the same way, at its own next save; an erase that kept the
  // achievements would let "LastUploadedCoins" and the level markers disagree with them.
  (gameServices ? *gameServices : TheGameServices()).DeleteLocalData();
}

}  // namespace sky
