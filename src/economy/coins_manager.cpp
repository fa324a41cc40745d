#include "economy/coins_manager.h"

#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void CoinsManager::Awake() {
  const PreferenceStore& store = scene().prefs();
  Coins = prefkeys::kCoins.Has(store) ? prefkeys::kCoins.Get(store) : StartCoins;
  UpdateAllCoinsTextUI();
}

void CoinsManager::UpdateAllCoinsTextUI() {
  const std::string text = BalanceText();
  for (const Ref<Text>& label : allCoinsTextUI)
    if (label) label->text = text;
  prefkeys::kCoins.Set(scene().prefs(), Coins);
}

void CoinsManager::Update() {
  // The wallet stored its balance when it woke, so a missing entry means the saved data was
  // erased meanwhile (the title's erase, the map's developer key): a fresh start, not a balance
  // to write back.
  if (!prefkeys::kCoins.Has(scene().prefs())) {
    Coins = StartCoins;
    UpdateAllCoinsTextUI();
  }
  if (prefkeys::kCoins.Get(scene().prefs()) != Coins) {
    prefkeys::kCoins.Set(scene().prefs(), Coins);
    UpdateAllCoinsTextUI();
  }
  // Repairs labels that something else has written over.
  if (allCoinsTextUI.empty() || !allCoinsTextUI.front()) {
    ReportMissingReference(*this, "CoinsManager", "allCoinsTextUI");
    return;
  }
  if (allCoinsTextUI.front()->text != BalanceText()) UpdateAllCoinsTextUI();
}

}  // namespace sky
