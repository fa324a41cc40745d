// The shield row shows only in a level that holds something able to cost a shield, and from the
// first lost life on in any level.

#include "player/shield_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/player_lives.h"

namespace sky {
namespace {

struct Level {
  explicit Level(bool withThreat) {
    scene.BeginBuild();
    GameObject& player = scene.CreateObject("Player");
    lives = &player.AddComponent<PlayerLives>();
    for (int i = 0; i < 5; ++i)
      lives->shields.push_back(
          scene.CreateObject("Shield" + std::to_string(i)).AddComponent<Image>());
    row = &player.AddComponent<ShieldRow>();
    row->lives = *lives;
    if (withThreat) {
      // A turret may stand anywhere, shown or not yet.
      GameObject& turret = scene.CreateObject("Turret");
      turret.AddComponent<ShieldThreat>();
      turret.SetActive(false);
    }
    scene.EndBuild();
    scene.RunFrame(1.f / 60);
  }
  int ShownShields() const {
    int shown = 0;
    for (const Ref<Image>& s : lives->shields) shown += s->gameObject().activeSelf() ? 1 : 0;
    return shown;
  }
  Scene scene;
  PlayerLives* lives = nullptr;
  ShieldRow* row = nullptr;
};

TEST(ShieldRowShown, OnlyWhereSomethingCanCostAShield) {
  Level plain(false);
  EXPECT_FALSE(plain.row->shown());
  EXPECT_EQ(plain.ShownShields(), 0);

  Level guarded(true);
  EXPECT_TRUE(guarded.row->shown());
  EXPECT_EQ(guarded.ShownShields(), 5);
}

TEST(ShieldRowShown, ALostLifeShowsTheRowEvenWithoutAThreat) {
  Level plain(false);
  plain.lives->TakeDamage(0);
  plain.scene.RunFrame(1.f / 60);
  EXPECT_EQ(plain.ShownShields(), 0) << "nothing was lost";
  plain.lives->TakeDamage(1);
  plain.scene.RunFrame(1.f / 60);
  EXPECT_TRUE(plain.row->shown());
  EXPECT_EQ(plain.ShownShields(), 5);
}

}  // namespace
}  // namespace sky
