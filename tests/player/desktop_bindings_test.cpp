// Desktop bindings: defaults, rebinding kept in the store under "x." keys, conflicts refused.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/pref_keys.h"
#include "engine/prefs/prefs.h"
#include "player/desktop_controls.h"

namespace sky {
namespace {

// The action must be in the table, because the search result is dereferenced without a check
// against end(). The reference points into the table passed in, so when that is a temporary, as
// with a freshly loaded table, it may be used only within the same expression.
const DesktopBinding& Of(const std::vector<DesktopBinding>& t, DesktopAction a) {
  return *std::find_if(t.begin(), t.end(), [a](const DesktopBinding& b) { return b.action == a; });
}

// Each rebinding goes through the store, and the table is loaded again after it, so the checks
// read what was saved and not a cached copy. The order of the steps matters: the refusals further
// down rely on Magnet already sitting on M.
TEST(DesktopBindings, RebindingIsStoredAndConflictsAreRefused) {
  auto prefs = PreferenceStore::InMemory();
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Magnet).keys, std::vector<Key>{Key::E});

  std::string why;
  EXPECT_TRUE(RebindKey(*prefs, DesktopAction::Magnet, Key::M, why));
  // The key is kept as the enum's integer value. The fallback -1 makes a missing entry fail the
  // check instead of passing by chance.
  EXPECT_EQ(prefs->GetInt("x.key.Magnet", -1), static_cast<int>(Key::M));
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Magnet).keys, std::vector<Key>{Key::M});

  // Space belongs to Jump by default, so the call returns false, fills why with a sentence for the
  // player, and leaves Magnet on M.
  EXPECT_FALSE(RebindKey(*prefs, DesktopAction::Magnet, Key::Space, why));
  EXPECT_EQ(why, "Space is already used by Jump");
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Magnet).keys, std::vector<Key>{Key::M});
  EXPECT_TRUE(RebindKey(*prefs, DesktopAction::Magnet, Key::M, why));  // its own key again

  // Buttons have their own conflict check. The message uses the label printed on the pad, so West
  // reads "X", and the action's display name, so Magnet reads "Magnet on / off" and not its id.
  EXPECT_FALSE(RebindButton(*prefs, DesktopAction::Jump, GamepadButton::West, why));
  EXPECT_EQ(why, "X is already used by Magnet on / off");
  EXPECT_TRUE(RebindButton(*prefs, DesktopAction::Jump, GamepadButton::East, why));
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Jump).buttons,
            std::vector<GamepadButton>{GamepadButton::East});

  // A stored value out of range (a foreign or damaged entry) falls back to the default.
  prefs->SetInt("x.key.Pause", 9999);
  // The 9999 went straight into the store, past RebindKey, so the range check under test is the
  // one made while loading.
  EXPECT_EQ(Of(LoadDesktopBindings(*prefs), DesktopAction::Pause).keys,
            std::vector<Key>{Key::Escape});
}

TEST(DesktopBindings, APromptNamesTheBoundControlOfTheInputInUse) {
  auto prefs = PreferenceStore::InMemory();
  std::string why;
  // The key and the button of one action are stored apart: after both calls the keyboard prompt
  // must say M and the gamepad prompt LB.
  ASSERT_TRUE(RebindKey(*prefs, DesktopAction::Magnet, Key::M, why));
  ASSERT_TRUE(RebindButton(*prefs, DesktopAction::Magnet, GamepadButton::LeftShoulder, why));
  const std::vector<DesktopBinding> rebound = LoadDesktopBindings(*prefs);
  std::vector<DesktopBinding> unbound(DefaultDesktopBindings().begin(),
                                      DefaultDesktopBindings().end());
  // The buttons stay bound, which shows that the fallback to the on-screen text is decided for
  // each kind of input and not for the whole table.
  for (DesktopBinding& b : unbound) b.keys.clear();  // a table with no keys at all

  struct Case {
    const char* name;
    InputKind kind;
    // Only a reference is held, so the tables have to be locals that outlive the array of cases.
    const std::vector<DesktopBinding>& table;
    DesktopAction action;
    const char* expected;
  };
  const std::vector<DesktopBinding> defaults(DefaultDesktopBindings().begin(),
                                             DefaultDesktopBindings().end());
  const Case cases[] = {
      {"touch", InputKind::Touch, defaults, DesktopAction::Switch, "Tap it"},
      {"keyboard", InputKind::Keyboard, defaults, DesktopAction::Switch, "Press Q to do it"},
      {"gamepad", InputKind::Gamepad, defaults, DesktopAction::Switch, "Press Y to do it"},
      {"several keys: the first", InputKind::Keyboard, defaults, DesktopAction::Jump,
       "Press Space to do it"},
      {"a rebound key", InputKind::Keyboard, rebound, DesktopAction::Magnet, "Press M to do it"},
      {"a rebound button", InputKind::Gamepad, rebound, DesktopAction::Magnet, "Press LB to do it"},
      {"touch after rebinding", InputKind::Touch, rebound, DesktopAction::Magnet, "Tap it"},
      {"no key bound: the on-screen control", InputKind::Keyboard, unbound, DesktopAction::Switch,
       "Tap it"},
      {"its buttons still named", InputKind::Gamepad, unbound, DesktopAction::Switch,
       "Press Y to do it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For touch the on-screen text is returned alone. Otherwise the line is built from "Press",
    // the label of the first bound control and the purpose: Magnet on LeftShoulder gives "Press LB
    // to do it".
    EXPECT_EQ(ControlPrompt(c.kind, c.table, c.action, "Tap it", "to do it"), c.expected);
  }
}

TEST(DesktopBindings, ControlsAreNamedAsPrintedOnTheKeyOrThePad) {
  const std::pair<Key, const char*> keys[] = {
      {Key::E, "E"},
      {Key::Digit7, "7"},
      {Key::Space, "Space"},
      {Key::F1, "F1"},
      {Key::Return, "Enter"},
      {Key::Escape, "Esc"},
      {Key::Left, "Left arrow"},
      {Key::RightShift, "Right Shift"},
      {Key::LeftCtrl, "Left Ctrl"},
      {Key::LeftBracket, "["},
      {Key::Backquote, "`"},
      {Key::Keypad5, "Num 5"},
      {Key::KeypadEnter, "Num Enter"},
      {Key::PageDown, "Page Down"},
  };
  // The internal name is printed on a failure, since the label itself is what may be wrong.
  for (const auto& [key, label] : keys) EXPECT_EQ(KeyLabel(key), label) << KeyName(key);
  const std::pair<GamepadButton, const char*> buttons[] = {
      {GamepadButton::South, "A"},         {GamepadButton::West, "X"},
      {GamepadButton::North, "Y"},         {GamepadButton::LeftShoulder, "LB"},
      {GamepadButton::DpadUp, "D-pad up"}, {GamepadButton::Start, "Start"},
  };
  for (const auto& [button, label] : buttons)
    EXPECT_EQ(GamepadButtonLabel(button), label) << GamepadButtonName(button);
  // Every control has a label, and no label is an internal "Pad..." name.
  for (int k = 0; k < kKeyCount; ++k) EXPECT_FALSE(KeyLabel(static_cast<Key>(k)).empty()) << k;
  // Walking the whole enum by number means a button added later without a label fails here, even
  // if nobody extends the table above.
  for (int g = 0; g < kGamepadButtonCount; ++g) {
    const std::string_view label = GamepadButtonLabel(static_cast<GamepadButton>(g));
    EXPECT_FALSE(label.empty() || label.starts_with("Pad")) << g;
  }
  // A prompt uses the label too.
  auto prefs = PreferenceStore::InMemory();
  std::string why;
  ASSERT_TRUE(RebindKey(*prefs, DesktopAction::Switch, Key::RightShift, why));
  EXPECT_EQ(ControlPrompt(InputKind::Keyboard, LoadDesktopBindings(*prefs), DesktopAction::Switch,
                          "Tap it", "to do it"),
            "Press Right Shift to do it");
}

TEST(DesktopBindings, TheExtensionKeysAreInTheRegistry) {
  const auto ids = DesktopActionIds();
  const auto keys = ExtensionPrefKeys(ids);
  // Each action has two entries, one under "x.key." and one under "x.pad.", hence twice the number
  // of ids.
  ASSERT_EQ(keys.size(), ids.size() * 2);
  EXPECT_NE(FindPrefKey(keys, "x.key.Jump"), nullptr);
  EXPECT_NE(FindPrefKey(keys, "x.pad.Switch"), nullptr);
  // The registry is built from the action ids, so a well-formed key for an action that doesn't
  // exist must come back as null.
  EXPECT_EQ(FindPrefKey(keys, "x.key.Fly"), nullptr);
}

}  // namespace
}  // namespace sky
