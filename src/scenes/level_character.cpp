/*
 * Assembles the player object from physics, look and behaviour components and wires them to one
 * another and to an already built HUD. The two motors share one rigid body, one magnet and one set
 * of layers to stand on, and the driver holds both motors. The HUD's magnet toggle calls into the
 * magnet, and the motor's landing event calls into the driver. Parts are created before the ones
 * that refer to them, so the driver and the keyboard controls come last.
 */
#include "scenes/level_character.h"

#include <vector>

#include "core/layers.h"
#include "economy/skin_catalogue.h"
#include "economy/skins_controller.h"
#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/character_controller.h"
#include "player/desktop_controls.h"
#include "player/grab_controller.h"
#include "player/moon_controller.h"
#include "player/player_lives.h"
#include "player/player_movement.h"
#include "presentation/art/character_rig.h"
#include "presentation/skin_animations.h"
#include "scenes/level_hud.h"

namespace sky {
namespace {

// The character's outline: a rounded capsule 0.8 wide and 1 tall, feet at y = -0.5.
std::vector<Vec2> CharacterOutline() {
  // Eight points, counterclockwise from the left end of the sole. The sole is flat from x = -0.3
  // to 0.3, and the sides reach 0.4 between y = -0.35 and 0.3.
  return {{-0.3f, -0.5f}, {0.3f, -0.5f},  {0.4f, -0.35f}, {0.4f, 0.3f},
          {0.25f, 0.5f},  {-0.25f, 0.5f}, {-0.4f, 0.3f},  {-0.4f, -0.35f}};
}

}  // namespace

// def.hud must not be null, and its magnet toggle, both markers and at least one shield must
// exist, because they are dereferenced during the build.
LevelCharacter BuildCharacter(Scene& scene, const CharacterDef& def) {
  const LevelHud& hud = *def.hud;
  GameObject& c = scene.CreateObject("Player");
  c.tag = "Player";
  c.layer = Layers::Player;
  c.transform().SetPosition(def.spawn);
  auto& rb = c.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 3, .freezeRotation = true});
  // No friction: the motor sets the run speed, and contact friction would eat into it.
  c.AddComponent<PolygonCollider2D>(
      PolygonColliderDef{.points = CharacterOutline(), .friction = 0});
  GameObject& groundCheck = scene.CreateObject("GroundCheck", &c.transform());
  groundCheck.transform().SetLocalPosition({0, -0.5f, 0});
  // The holder stands in for a carried box. Its 1 by 1 collider spans x from 0.45 to 1.45 and y
  // from -0.45 to 0.55, so it clears the body's side at 0.4 and the feet at -0.5 by 0.05 each. It
  // starts disabled, so an empty-handed character has no extra shape in front.
  GameObject& holder = scene.CreateObject("BoxHolder", &c.transform());
  holder.transform().SetLocalPosition({0.95f, 0.05f, 0});
  holder.layer = Layers::Player;
  holder.AddComponent<BoxCollider2D>(BoxColliderDef{.size = {1, 1}, .friction = 0})
      .SetEnabled(false);

  auto& animator = c.AddComponent<Animator>(MakeCharacterAnimationSet());
  AddCharacterRig(c);
  const LayerMask ground = LayerMask::Of(Layers::Ground);
  // The character stands on crates, on solid beams (bridges of light) and on aliens' backs as on
  // ground: it climbs them and jumps from them. The magnet's wall test is ground.
  const LayerMask footing = LayerMask::Of(Layers::Ground) | LayerMask::Of(Layers::Box) |
                            LayerMask::Of(Layers::Laser) | LayerMask::Of(Layers::Enemy);
  auto& grab = c.AddComponent<GrabController>();
  grab.magnetToggle = hud.magnetToggle;
  grab.Player = c;
  grab.WhatIsGround = ground;
  grab.boxHolder = holder;
  grab.grabDist = 0.7f;
  // The toggle keeps a reference to the magnet, so the magnet must exist whenever the toggle can
  // change. The new value is ignored here.
  hud.magnetToggle->onValueChanged.AddListener(
      [&grab](bool) { grab.MagnetToggleValueHasChanged(); });
  auto& motor = c.AddComponent<CharacterController>();
  motor.rb = rb;
  motor.grabController = grab;
  motor.WhatIsGround = footing;
  motor.GroundCheck = groundCheck;
  auto& moon = c.AddComponent<MoonController>();
  moon.rb = rb;
  moon.grabControllerScipt = grab;
  moon.WhatIsGround = footing;
  auto& lives = c.AddComponent<PlayerLives>();
  lives.shields = hud.shields;
  // Both looks take their outline from the first HUD shield and differ only in opacity, so a
  // changed shield shape in the HUD carries over to full and empty shields alike.
  lives.fullShield = ImageDef{.color = Color::Hex(0x45E0FF),
                              .look = ImageLook::Polygon,
                              .polygon = hud.shields.front()->polygon,
                              .raycastTarget = false};
  lives.emptyShield = ImageDef{.color = Color::Hex(0x45E0FF, 0.25f),
                               .look = ImageLook::Polygon,
                               .polygon = hud.shields.front()->polygon,
                               .raycastTarget = false};
  auto& skins = c.AddComponent<SkinsController>();
  // A skin whose setField matches no field gets a null pointer and is skipped without an error.
  for (const SkinEntry& skin : SkinCatalogue())
    if (AnimationSetPtr* field = skins.SetField(skin.setField))
      *field = SkinAnimationSet(skin.index);

  auto& driver = c.AddComponent<PlayerMovement>();
  // Set while the scene is being built, so the starting mode is known before the driver starts.
  driver.MoonGravityOn = def.startInMoonMode;
  driver.controller = motor;
  driver.moonControlelr = moon;
  driver.grabController = grab;
  driver.skinController = skins;
  driver.rb = rb;
  driver.animator = animator;
  driver.gameManagerObject = def.gameManager;
  driver.earthJoystickObject = hud.earthJoystick;
  driver.moonJoystickObject = hud.moonJoystick;
  driver.earthButtons = hud.earthButtons;
  driver.moonButtons = hud.moonButtons;
  driver.magnetRect = hud.magnetMarker->GetComponent<RectTransform>();
  driver.pauseRect = hud.pauseMarker->GetComponent<RectTransform>();
  motor.OnLandEvent.AddListener([&driver] { driver.OnLanding(); });
  auto& desktop = c.AddComponent<DesktopControls>();
  desktop.driver = driver;
  desktop.magnetToggle = hud.magnetToggle;

  // These point at parts of the scene; the caller does not own them.
  return {.object = &c, .driver = &driver, .magnet = &grab, .desktop = &desktop};
}

}  // namespace sky
