#pragma once
// Skin previews for the interface: every skin of the catalogue as a named UI picture, so the
// shop, the profile panel and the level-complete screen show a skin with a plain Image:
//
//   CreateUiObject(scene, "Avatar", parent, rect)
//       .AddComponent<Image>(ImageDef{.picture = SkinPictureName(skin.index)});
//
// The pictures are drawn by the renderer's UI painter from the character rig in the skin's
// palette and accessory, standing in its rest pose and filling the rectangle's height.

#include "economy/skin_catalogue.h"  // SkinPictureName: the pictures carry the catalogue's names

namespace sky {

class RenderUiPainter;

// Registers the 19 skin pictures on the painter (the app does this once at start-up).
void RegisterSkinPictures(RenderUiPainter& painter);

}  // namespace sky
