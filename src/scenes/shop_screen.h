#pragma once
// Scene 18: the profile panel (the skins the player owns, the one worn shown large) and the shop
// panel (every skin for coins), with the coin balance above both and a way back to the map.

namespace sky {

class Scene;
void BuildShopScreen(Scene& scene);

// The next shop screen opens on its shop panel rather than the profile: the Shop buttons of the
// title and the map lead straight to what they name.
void OpenShopScreenOnItsShop();

}  // namespace sky
