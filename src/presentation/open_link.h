#pragma once
// OpenLink: the actions of the links buttons. The two links open the addresses configured as
// "VideoChannelUrl" and "StorePageUrl" in the "links" section of assets/config.json in the
// system browser; an address that is missing, or is not a plain http or https address, is not
// opened, and the log says why.
//
// DeleteSavedData erases every saved entry at once: progress, coins, skins, settings and the age
// answer alike, and what this device keeps of the game-services account (the local account's
// achievements, boards and sign-in). Nothing is reloaded: an open screen keeps showing what it
// read until it is built again, and every key reads its default until a component writes it
// again (a title screen writes "Skin0", a wallet its balance). Screens ask before they call it.

#include <string>
#include <string_view>

#include "engine/object.h"

namespace sky {

class GameServices;

class OpenLink : public Behaviour {
 public:
  static constexpr std::string_view kLinksSection = "links";
  static constexpr std::string_view kVideoChannelUrl = "VideoChannelUrl";
  static constexpr std::string_view kStorePageUrl = "StorePageUrl";

  void OpenVideoChannel();
  void OpenStorePage();

  // The account whose local data goes too; null means the process's account.
  GameServices* gameServices = nullptr;
  void DeleteSavedData();

  // The configured address of `name`, or empty (with a log line) when it is not one to open.
  static std::string ConfiguredUrl(std::string_view name);

 private:
  static void Open(std::string_view name);
};

}  // namespace sky
