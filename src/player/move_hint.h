#pragma once
// The first lessons' hint zone, the level class "MoveHint": while the character is inside its
// rectangle, a hint line on the HUD names the run or jump control of the input the player used
// last, in the touch scheme in force ("Push the joystick right to run", "Hold D or Right arrow to
// run", "Press A to jump"). Every zone of a level shares one line.

#include <span>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/tiled/level_classes.h"
#include "player/desktop_controls.h"

namespace sky {

class PlayerMovement;
class Text;

enum class MoveHintControl { Run, Jump };
enum class TouchScheme { Joystick, Buttons, Sides };

// The line for `control`: how the input `kind` (or, by touch, `scheme`) gives it, then `purpose`
// ("to run", "to jump late, right at the edge").
std::string MoveHintLine(MoveHintControl control, InputKind kind, TouchScheme scheme,
                         std::span<const DesktopBinding> bindings, std::string_view purpose);

class MoveHint : public Behaviour {
 public:
  Ref<GameObject> plate;  // the shared hint line; shown while some zone holds the character
  Ref<Text> label;
  Ref<DesktopControls> desktop;
  Ref<PlayerMovement> driver;
  MoveHintControl control = MoveHintControl::Run;
  std::string purpose;

  void OnTriggerEnter(Collider2D& other) override;
  void OnTriggerExit(Collider2D& other) override;
  // Runs after the trigger events: a zone the character is in takes the line back from one it
  // just left, so neighbouring zones hand over without a blink.
  void LateUpdate() override;

 private:
  bool inside_ = false;
};

// Fields: jump (a jump hint; else a run hint), purpose (what follows the control; empty: "to run"
// or "to jump"). The rectangle is the trigger area.
ClassSpec MoveHintClass();

}  // namespace sky
