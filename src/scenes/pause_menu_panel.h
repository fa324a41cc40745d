#pragma once
// The pause menu of a level: a dimmed overlay with the main page (Resume, Restart, Title menu, the
// music and sound volumes, and Settings in its corner) and the settings page (the controls page,
// Back). The PauseMenu itself lives on the HUD, which is always active.

namespace sky {

class GameObject;
class PauseMenu;
class PlayerMovement;
class Scene;
class Slider;
class Transform;

struct PauseMenuDef {
  GameObject* hud = nullptr;           // the canvas the overlay covers; gets the PauseMenu
  GameObject* pauseButton = nullptr;   // hidden while paused and once the finish is reached
  GameObject* timerGroup = nullptr;    // the clock, hidden when the timer is switched off
  GameObject* controlsPage = nullptr;  // the page the settings page leads to
  PlayerMovement* driver = nullptr;
};

// Builds the menu, hidden, into a scene being built; the caller binds the pause button to it.
PauseMenu& BuildPauseMenu(Scene& scene, const PauseMenuDef& def);

// A volume slider with its label to the left, its top edge at `y` under `parent`'s top (the
// range is the pause menu's, in decibels).
Slider& AddVolumeSlider(Scene& scene, Transform* parent, const char* name, const char* label,
                        float y);

}  // namespace sky
