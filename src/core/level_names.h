#pragma once
// The names of the fifteen levels, as the map, the placeholders and the HUD show them. A built
// level's map may name itself (its "title" property); these are the names of the arc the levels
// follow, so a level that is not built yet still has its name.

#include <string_view>

namespace sky {

// "First Steps" for level 1 ... "Skylift" for level 15; "" outside 1 to 15.
std::string_view LevelName(int level);

}  // namespace sky
