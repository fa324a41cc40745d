#pragma once
// Binds a button's click to a callback with a fixed parameter: the shop's buy buttons and the
// profile's avatars pass their index.
//
//   ShopButtonExtension::AddEventLIstener<int>(button, i, [this](int i) { OnShopItemBtnClicked(i);
//   });

#include <functional>

#include "engine/ui/ui.h"

namespace sky {

struct ShopButtonExtension {
  template <class T>
  static void AddEventLIstener(Button& button, T param, std::function<void(T)> OnClick) {
    button.onClick.AddListener([param, OnClick = std::move(OnClick)] { OnClick(param); });
  }
};

}  // namespace sky
