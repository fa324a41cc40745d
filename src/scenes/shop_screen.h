#pragma once
// Scene 18: the profile panel (the skins the player owns, the one worn shown large) and the shop
// panel (every skin for coins), with the coin balance above both and a way back to the map.

namespace sky {

class Scene;
void BuildShopScreen(Scene& scene);

}  // namespace sky
