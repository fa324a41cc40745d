// Desktop bindings: defaults, rebinding kept in the store under "x." keys, conflicts refused.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/pref_keys.h"
#include "engine/prefs/prefs.h"
#include "player/desktop_controls.h"

namespace sky {
namespace {

const DesktopBinding& Of(const std::vector<DesktopBinding>& t, DesktopAction a) {
  return *std::find_if(t.begin(), t.end(), [a](const DesktopBinding& b) { return b.action == a; });
}

TEST(DesktopBindings, RebindingIsStoredAndConflictsAreRefused) {
  auto prefs = PreferenceStore::InMemory();
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Magnet).keys, std::vector<Key>{Key::E});

  std::string why;
  EXPECT_TRUE(RebindKey(*prefs, DesktopAction::Magnet, Key::M, why));
  EXPECT_EQ(prefs->GetInt("x.key.Magnet", -1), static_cast<int>(Key::M));
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Magnet).keys, std::vector<Key>{Key::M});

  EXPECT_FALSE(RebindKey(*prefs, DesktopAction::Magnet, Key::Space, why));
  EXPECT_EQ(why, "Space is already used by Jump");
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Magnet).keys, std::vector<Key>{Key::M});
  EXPECT_TRUE(RebindKey(*prefs, DesktopAction::Magnet, Key::M, why));  // its own key again

  EXPECT_FALSE(RebindButton(*prefs, DesktopAction::Jump, GamepadButton::West, why));
  EXPECT_EQ(why, "PadWest is already used by Magnet on / off");
  EXPECT_TRUE(RebindButton(*prefs, DesktopAction::Jump, GamepadButton::East, why));
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Jump).buttons,
            std::vector<GamepadButton>{GamepadButton::East});

  // A stored value out of range (a foreign or damaged entry) falls back to the default.
  prefs->SetInt("x.key.Pause", 9999);
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Pause).keys, std::vector<Key>{Key::Escape});
}

TEST(DesktopBindings, TheExtensionKeysAreInTheRegistry) {
  const auto ids = DesktopActionIds();
  const auto keys = ExtensionPrefKeys(ids);
  ASSERT_EQ(keys.size(), ids.size() * 2);
  EXPECT_NE(FindPrefKey(keys, "x.key.Jump"), nullptr);
  EXPECT_NE(FindPrefKey(keys, "x.pad.Switch"), nullptr);
  EXPECT_EQ(FindPrefKey(keys, "x.key.Fly"), nullptr);
}

}  // namespace
}  // namespace sky
