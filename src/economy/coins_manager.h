#pragma once
// CoinsManager: the wallet of a scene that shows or spends coins. It holds the balance in memory,
// keeps the stored "Coins" equal to it and shows it on every label of its list. There is no
// global wallet: each such scene carries its own, and the stored key carries the balance from
// scene to scene.
//
// The in-memory balance wins: a value written straight into the store while a wallet lives is
// overwritten on the wallet's next frame. Erasing the saved data is a fresh start: a wallet that
// finds its entry gone goes back to StartCoins. The level-complete screen pays into the store
// directly, so it carries no wallet.

#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "engine/object.h"

namespace sky {

class Text;

class CoinsManager : public Behaviour {
 public:
  // Every label that shows the balance; a scene gives its wallet at least one.
  std::vector<Ref<Text>> allCoinsTextUI;
  // The balance when the store holds no "Coins" yet.
  int StartCoins = prefkeys::kStartCoins;
  // The balance; reward handlers add to it, the next frame stores and shows it.
  int Coins = 100;

  // Takes `amount` off the balance without testing it; the next frame stores the result.
  void UseCoins(int amount) { Coins -= amount; }
  // A price equal to the balance can be paid.
  bool HasEnoughCoins(int amount) const { return Coins >= amount; }
  // Writes the balance into every label, in list order, then stores it.
  void UpdateAllCoinsTextUI();

  void Awake() override;
  void Update() override;

 private:
  std::string BalanceText() const { return std::to_string(Coins); }
};

}  // namespace sky
