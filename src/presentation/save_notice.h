#pragma once
// SaveNotice: a short, calm line at the top of the screen that tells the player about saving.
// When saving starts failing it says why and that the game keeps trying; when saving works again
// it says so; and a save that was set aside at start-up (damaged, cut short, another program's)
// is named once, on the first title screen the player sees. It reads the preference store's
// status every frame and owns its own canvas, drawn above every screen.
//
// Created once at start-up by CreateSaveNotice, on an object that survives scene changes, so a
// message goes on showing across a screen change and is never shown twice.

#include <string>

#include "engine/object.h"
#include "engine/prefs/prefs.h"

namespace sky {

class Scene;
class Text;

class SaveNotice : public Behaviour {
 public:
  static constexpr float kShowSeconds = 5;  // real seconds a message stays up

  // The player's words for a trouble, a recovery and a kept-aside file.
  static std::string FailingText(SaveTrouble trouble);
  static std::string RecoveredText();
  static std::string KeptAsideText(KeptAside why, const std::string& fileName);
  // The same for the game-services account's own file.
  static std::string AccountFailingText(SaveTrouble trouble);
  static std::string AccountRecoveredText();
  static std::string AccountKeptAsideText(const std::string& fileName);

  Ref<GameObject> panel;  // shown while a message is up
  Ref<Text> label;
  // The local game-services account keeps its records in a store of its own; its troubles are
  // told the same way. Null: no such store.
  const PreferenceStore* accountStore = nullptr;

  void Update() override;

  // The message up now; empty when none is.
  const std::string& shownText() const { return shown_; }

 private:
  void Show(std::string text);

  SaveTrouble last_ = SaveTrouble::None;
  SaveTrouble lastAccount_ = SaveTrouble::None;
  bool keptAsideTold_ = false;
  bool accountKeptAsideTold_ = false;
  std::string shown_;
  double hideAt_ = 0;
};

// Builds the notice (hidden) on an object of its own that survives scene changes.
SaveNotice& CreateSaveNotice(Scene& scene);

}  // namespace sky
