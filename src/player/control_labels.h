#pragma once
// Keys and gamepad buttons as people know them, for every text that names a control: the hints in
// the levels, the controls page and its messages. The input model's own names ("PadNorth",
// "LeftBracket") stay what scripts and the store use.

#include <string_view>

#include "engine/input/input.h"

namespace sky {

// What is printed on the key: "E", "Space", "Enter", "Left arrow", "[", "Num 5", ...
std::string_view KeyLabel(Key key);
// A gamepad button by its Xbox-style face name: "A", "Y", "LB", "D-pad up", ...
std::string_view GamepadButtonLabel(GamepadButton button);

}  // namespace sky
