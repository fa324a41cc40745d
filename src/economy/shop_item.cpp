/*
 * Turns the skin catalogue into the shop's list, keeping its order so that an item's position is
 * also its catalogue index.
 */
#include "economy/shop_item.h"

#include "economy/skin_catalogue.h"
#include "economy/skin_prices.h"

namespace sky {

std::vector<ShopItem> CatalogueShopItems() {
  std::vector<ShopItem> items;
  items.reserve(kSkinCount);
  for (const SkinEntry& skin : SkinCatalogue())
    items.push_back({.Image = SkinPictureName(skin.index),
                     .Price = SkinPrice(skin.index),
                     .IsPurchased = skin.index == kDefaultSkin});
  return items;
}

}  // namespace sky
