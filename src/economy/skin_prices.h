#pragma once
// The price ladder of the skins, in catalogue order: the shop sells at these prices and the
// level-complete screen shows the same price, struck through, when it offers a skin for free.
// The default skin is owned from the first start; its price only shows if a fresh save offers it.

#include <array>

#include "economy/skin_catalogue.h"

namespace sky {

inline constexpr std::array<int, kSkinCount> kSkinPrices = {
    100, 100, 150,  200,  250,  300,  400,  500,  600,  700,
    800, 900, 1000, 1200, 1400, 1600, 1750, 1900, 2000,
};

// The price of the skin with catalogue index `index`; 0 outside the catalogue.
constexpr int SkinPrice(int index) {
  return index >= 0 && index < kSkinCount ? kSkinPrices[static_cast<size_t>(index)] : 0;
}

}  // namespace sky
