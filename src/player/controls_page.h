#pragma once
// The controls page of a level: the control-scheme chooser's three toggles and the keyboard and
// gamepad table. While it is open play stands still (time scale 0, taps are not jumps); closing it
// shows the on-screen controls of the chosen scheme, as resuming play from a pause does.

#include <optional>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "player/desktop_controls.h"

namespace sky {

class PauseControl;
class PlayerMovement;
class Text;

// One action's line of the key table: the keys bound to it, and its gamepad buttons.
struct ControlsRow {
  DesktopAction action = DesktopAction::Left;
  Ref<Text> keys;
  Ref<Text> buttons;
};

class ControlsPage : public Behaviour {
 public:
  Ref<GameObject> page;  // the panel, hidden while closed
  Ref<PlayerMovement> driver;
  Ref<DesktopControls> desktop;
  // One row per action: the keys and the gamepad buttons bound to it, each in its own cell.
  std::vector<ControlsRow> rows;
  Ref<Text> message;            // why a binding was refused, or how to bind
  Ref<Text> schemeHowTo;        // what the chosen scheme asks of the fingers
  Ref<PauseControl> pauseMenu;  // opened from its settings page, closing goes back there

  // The next key or gamepad button pressed binds `action` (Escape cancels).
  void StartCapture(DesktopAction action);
  void RefreshLabels();

  void Open();
  void Close();
  void Toggle();
  bool isOpen() const;
  // A row waits for its key: every key and button is the page's then, the pause key included.
  bool isCapturing() const { return capturing_.has_value() && isOpen(); }

  // F1 opens and closes it; Escape closes it.
  void Start() override { RefreshLabels(); }
  void Update() override;
  // A level left with the page open (a scene change from elsewhere) must not leave play frozen.
  void OnDestroy() override;

 private:
  void Capture();
  void Say(const std::string& text);
  std::optional<DesktopAction> capturing_;
  bool holdsPlay_ = false;  // Open stopped play and no Close has resumed it
};

}  // namespace sky
