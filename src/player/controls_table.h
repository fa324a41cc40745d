#pragma once
// The key table of the controls page: a header, then one row per action with the action's name,
// a keyboard cell (the keys bound to it) and a gamepad cell (its buttons), so a key and a button
// of the same name ("A") never share a line. A click on either cell waits for the key or button
// to bind. Text is sized to be read from a sofa.

#include <utility>
#include <vector>

#include "engine/object.h"
#include "player/controls_page.h"

namespace sky {

class Button;
class Scene;

struct ControlsTable {
  std::vector<ControlsRow> rows;
  // The cells to click, keyboard cells named "Bind<action>", gamepad cells "BindPad<action>".
  std::vector<std::pair<DesktopAction, Button*>> cells;
};

// Builds the table under `page`, its header's top `top` reference pixels below the page's top.
ControlsTable BuildControlsTable(Scene& scene, Transform* page, float top);

}  // namespace sky
