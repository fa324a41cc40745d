#pragma once
// The settings page's own widgets, shared by the pause menu's settings page and the settings
// screen: the three display switches, the age button and the age panel, all run by a
// SettingsScene on the page. Each host places them on its own page and adds its own ways on.

#include "engine/ui/canvas.h"

namespace sky {

class Button;
class GameObject;
class PauseMenu;
class Scene;
class SettingsScene;
class Toggle;
class Transform;

struct SettingsWidgetsDef {
  GameObject* page = nullptr;  // gets the SettingsScene; hidden while the age panel shows
  RectDef postProcessing;      // the three switch rows and the age button, on the page
  RectDef frameRate;
  RectDef clock;
  RectDef ageButton;
  Transform* panelParent = nullptr;  // where the age panel goes: over the page, not inside it
  PauseMenu* pauseMenu = nullptr;    // supplies the clock group; null on the settings screen
};

struct SettingsWidgets {
  SettingsScene* settings = nullptr;
  Toggle* postProcessing = nullptr;
  Toggle* frameRate = nullptr;
  Toggle* clock = nullptr;
  Button* ageButton = nullptr;
  GameObject* agePanel = nullptr;  // hidden until the age button opens it
};

SettingsWidgets AddSettingsWidgets(Scene& scene, const SettingsWidgetsDef& def);

}  // namespace sky
