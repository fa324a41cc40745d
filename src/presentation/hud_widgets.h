#pragma once
// Pieces of a level's HUD that the rig and the map's classes both build: objects placed by their
// lower-left corner on the 1920 x 1080 reference canvas, the round icon button, and the rule that
// keeps a class's prompts and markers under the rig's menus.

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

class Scene;

// A UI object under `parent` whose lower-left corner sits at `lowerLeft` (reference pixels from
// the parent's lower-left corner).
GameObject& AddHudObject(Scene& scene, const char* name, Transform* parent, Vec2 lowerLeft,
                         Vec2 size);

// A round HUD button with an icon polygon (points in 0..1 of the button). It has no Button yet:
// the caller adds the control it needs (Button, Toggle, an arrow).
GameObject& AddRoundButton(Scene& scene, const char* name, Transform* parent, Vec2 lowerLeft,
                           float size, std::vector<Vec2> icon);

// Hints and markers added after the rig draw under the controls page, the pause menu and the
// transition overlay: this moves `o` just before the HUD's controls button, the first of those.
void PlaceUnderMenus(GameObject& o);

}  // namespace sky
