#pragma once
// The HUD of a level: the controls of the three schemes (the two joysticks and the two sets of
// arrow buttons, all hidden until the driver shows the chosen scheme's), the magnet toggle, the
// pause button with the two play-area markers, the shields and the clock, on one canvas that also
// holds the scheme chooser.
//
// Layout on the 1920 x 1080 reference canvas. The character's play-area test leaves out a
// bottom-right block (x >= pause marker x - 100, y <= magnet marker y) and a top-right block
// (x >= magnet marker x, y >= pause marker y); the markers sit so that exactly the controls there
// are left out: the magnet toggle and the switch button below, the pause and controls buttons
// above.

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class Button;
class ControlsManager;
class Image;
class Scene;
class Text;
class Toggle;

// The markers' lower-left corners, reference pixels.
inline constexpr Vec2 kMagnetMarker{1560, 360};
inline constexpr Vec2 kPauseMarker{1640, 900};

struct LevelHud {
  GameObject* canvas = nullptr;  // the HUD object, with the Canvas
  ControlsManager* chooser = nullptr;
  GameObject* earthJoystick = nullptr;
  GameObject* moonJoystick = nullptr;
  GameObject* earthButtons = nullptr;
  GameObject* moonButtons = nullptr;
  Toggle* magnetToggle = nullptr;
  GameObject* magnetMarker = nullptr;
  GameObject* pauseButton = nullptr;
  Button* pauseClick = nullptr;
  GameObject* pauseMarker = nullptr;
  std::vector<Ref<Image>> shields;
  GameObject* timerGroup = nullptr;  // the clock's texts, hidden when the timer is switched off
  Text* timer = nullptr;
  Text* timerMin = nullptr;
  Text* best = nullptr;
  Text* bestMin = nullptr;
};

// Builds the HUD into a scene being built; the caller wires its controls to the character and
// the menus.
LevelHud BuildLevelHud(Scene& scene);

// The round button on `hud` that opens the controls page, left of the pause button. It has no
// Button yet: the page's builder decides what it opens.
GameObject& AddControlsButton(Scene& scene, Transform* hud);

}  // namespace sky
