#pragma once
// Pieces every screen builder uses: the world's look behind a screen, panels, and the labelled
// button in the game's two looks.

#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui.h"

namespace sky {

class Scene;

struct LabelledButtonDef {
  bool accent = true;  // the one accent colour with dark text; otherwise a plain control
  float fontSize = 52;
  float cornerRadius = 24;
  bool bold = true;
};

// A rounded button with a centred label, on a new UI object under `parent`.
Button& AddLabelledButton(Scene& scene, Transform* parent, const std::string& name, RectDef rect,
                          const std::string& label, const LabelledButtonDef& def = {});

struct ScreenStageDef {
  uint64_t seed = 7;  // places the backdrop's stars, clouds and islands
  // The ground along the bottom with the character on it, a box and the spinning finish; off,
  // only the sky shows.
  bool ground = true;
  float characterX = -4;
  float boxX = -1.5f;
  float finishX = 4.5f;
  // Moves the stars with the moon, and the clouds, in world units: a screen keeps them clear of
  // its name and buttons.
  Vec2 starsShift{};
  Vec2 cloudsShift{};
};

// The main camera (fitted to 16:9) and the world's look behind a screen's canvas.
void BuildScreenStage(Scene& scene, const ScreenStageDef& def = {});

// A rounded panel in the screens' colours, on a new UI object under `parent`.
GameObject& AddPanel(Scene& scene, Transform* parent, const std::string& name, RectDef rect);

// A label on a new UI object under `parent`.
Text& AddLabel(Scene& scene, Transform* parent, const std::string& name, RectDef rect, TextDef def);

// Makes `root` (a screen's canvas, a panel, a page) a menu for keys and gamepad: the focus starts
// on `first`, and Escape and the east button press `back` (null: there is no way back from here).
FocusScope& AddMenuKeys(GameObject& root, Selectable* first, Button* back);

}  // namespace sky
