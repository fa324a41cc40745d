/*
 * Words a control hint and shows it on one HUD plate shared by the zones. The trigger events only
 * keep inside_ up to date and hide the plate; LateUpdate writes the text and shows it while the
 * character is inside. The text comes from MoveHintLine, which joins the control's wording for the
 * current input and touch scheme to the zone's purpose. The class spec first builds the zone, then
 * links it to the rig and creates the plate if no earlier zone has.
 */
#include "player/move_hint.h"

#include "core/layers.h"
#include "core/level_rig_context.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/player_movement.h"
#include "presentation/hud_widgets.h"

namespace sky {
namespace {

constexpr const char* kPlateName = "MoveHint";

// Scans to the end, so the last of several bindings for one action wins; null means the action is
// unbound.
const DesktopBinding* Find(std::span<const DesktopBinding> bindings, DesktopAction action) {
  const DesktopBinding* found = nullptr;
  for (const DesktopBinding& b : bindings)
    if (b.action == action) found = &b;
  return found;
}

// "D or Right arrow": the first two keys bound to run right.
std::string RunKeys(const DesktopBinding* b) {
  std::string keys;
  // A null binding gives an empty string. Keys D, Right arrow and L give "D or Right arrow": the
  // third is dropped.
  for (size_t i = 0; b && i < b->keys.size() && i < 2; ++i) {
    if (i > 0) keys += " or ";
    keys += KeyLabel(b->keys[i]);
  }
  return keys;
}

std::string RunControl(InputKind kind, TouchScheme scheme, const DesktopBinding* b) {
  // With no key bound, a keyboard player falls through to the touch wording below.
  if (kind == InputKind::Keyboard && b && !b->keys.empty()) return "Hold " + RunKeys(b);
  if (kind == InputKind::Gamepad) {
    // The stick always steers; the button is whatever run right is bound to.
    if (b && !b->buttons.empty())
      return "Push the left stick or hold " + std::string(GamepadButtonLabel(b->buttons.front()));
    return "Push the left stick right";
  }
  switch (scheme) {
    case TouchScheme::Buttons:
      return "Hold the right arrow";
    case TouchScheme::Sides:
      return "Hold a finger on the right half";
    case TouchScheme::Joystick:
      break;
  }
  return "Push the joystick right";
}

std::string JumpControl(InputKind kind, TouchScheme scheme, const DesktopBinding* b) {
  // Keyboard and gamepad each need a binding here; without one the touch wording is used, as no
  // stick stands in for a jump.
  if (kind == InputKind::Keyboard && b && !b->keys.empty())
    return "Press " + std::string(KeyLabel(b->keys.front()));
  if (kind == InputKind::Gamepad && b && !b->buttons.empty())
    return "Press " + std::string(GamepadButtonLabel(b->buttons.front()));
  // In the Sides scheme one finger already steers, so the jump takes a second one.
  return scheme == TouchScheme::Sides ? "Put a second finger down" : "Tap the screen";
}

TouchScheme SchemeOf(const PlayerMovement* driver) {
  // The flags are tested in order: isJoyStick wins over the others, and no driver or no flag at
  // all also means the joystick.
  if (!driver || driver->isJoyStick) return TouchScheme::Joystick;
  if (driver->isButtons) return TouchScheme::Buttons;
  return driver->isSides ? TouchScheme::Sides : TouchScheme::Joystick;
}

}  // namespace

std::string MoveHintLine(MoveHintControl control, InputKind kind, TouchScheme scheme,
                         std::span<const DesktopBinding> bindings, std::string_view purpose) {
  const bool run = control == MoveHintControl::Run;
  const DesktopBinding* b = Find(bindings, run ? DesktopAction::Right : DesktopAction::Jump);
  std::string line = run ? RunControl(kind, scheme, b) : JumpControl(kind, scheme, b);
  line += ' ';
  // Run by touch in the Sides scheme with an empty purpose gives "Hold a finger on the right half"
  // + " " + "to run".
  line += purpose.empty() ? (run ? "to run" : "to jump") : purpose;
  return line;
}

void MoveHint::OnTriggerEnter(Collider2D& other) {
  if (other.CompareTag("Player")) inside_ = true;
}

void MoveHint::OnTriggerExit(Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  inside_ = false;
  if (GameObject* p = plate.Get()) p->SetActive(false);
}

void MoveHint::LateUpdate() {
  if (!inside_) return;
  GameObject* p = plate.Get();
  Text* t = label.Get();
  if (!p || !t) return;
  const DesktopControls* d = desktop.Get();
  // Rebuilt every frame, so the line follows a change of input, scheme or bindings while the
  // character stands in the zone. Without desktop controls it assumes touch and the default
  // bindings.
  t->text = MoveHintLine(control, d ? d->lastInput() : InputKind::Touch, SchemeOf(driver.Get()),
                         d ? d->bindings() : DefaultDesktopBindings(), purpose);
  p->SetActive(true);
}

ClassSpec MoveHintClass() {
  return {"MoveHint",
          {{"jump", TiledPropertyType::Bool, false},
           {"purpose", TiledPropertyType::String, std::string()}},
          [](LevelObject& o) {
            o.object().layer = Layers::Trigger;
            o.object().AddComponent<BoxCollider2D>(
                BoxColliderDef{.size = o.source().size, .isTrigger = true});
            auto& zone = o.object().AddComponent<MoveHint>();
            zone.control = o.Bool("jump") ? MoveHintControl::Jump : MoveHintControl::Run;
            zone.purpose = o.String("purpose");
          },
          ShapeRule::Rectangle,
          [](LevelObject& o) {
            const LevelRigContext* rig = o.context<LevelRigContext>();
            MoveHint* zone = o.object().GetComponent<MoveHint>();
            if (!rig || !zone) return;
            Transform* hud = &rig->hud->transform();
            // The plate's name is the link between zones: the first one linked creates it under
            // the HUD, later ones find it here.
            Transform* shared = hud->Find(kPlateName);
            GameObject* plate = shared ? &shared->gameObject() : nullptr;
            if (!plate) {
              // The magnet and switch hints' plate, in the same place and look.
              plate = &AddHudObject(o.scene(), kPlateName, hud, {460, 590}, {1000, 80});
              plate->AddComponent<Image>(ImageDef{.color = UiPalette::kPanel.WithAlpha(0.55f),
                                                  .look = ImageLook::Rounded,
                                                  .cornerRadius = 40,
                                                  .raycastTarget = false});
              GameObject& text =
                  CreateUiObject(o.scene(), "Label", &plate->transform(), RectDef::Fill());
              text.AddComponent<Text>(TextDef{.fontSize = 44});
              PlaceUnderMenus(*plate);
              plate->SetActive(false);
            }
            zone->plate = *plate;
            // Looks the text up by the name given at creation, so the two "Label" strings must
            // stay equal.
            zone->label = plate->transform().Find("Label")->gameObject().GetComponent<Text>();
            zone->desktop = rig->character->GetComponent<DesktopControls>();
            zone->driver = rig->character->GetComponent<PlayerMovement>();
          }};
}

}  // namespace sky
