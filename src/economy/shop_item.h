#pragma once
// One skin for sale: its picture (which also names the skin on the profile panel), its price in
// coins and whether the player owns it.

#include <string>
#include <vector>

namespace sky {

struct ShopItem {
  std::string Image;  // the UI picture name of the skin's preview
  int Price = 0;
  bool IsPurchased = false;
};

// The shop's item list for the 19 skins in catalogue order, at the ladder's prices, with only the
// default skin marked as owned (its ownership key is never read).
std::vector<ShopItem> CatalogueShopItems();

}  // namespace sky
