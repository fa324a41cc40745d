/*
 * Keeps a caption in step with the avatar's picture.
 */
#include "economy/worn_skin_caption.h"

#include <string>

#include "economy/skin_catalogue.h"
#include "engine/ui/ui.h"

namespace sky {

void WornSkinCaption::LateUpdate() {
  if (!avatar || !caption) return;
  // With no matching picture, the old text stays.
  for (const SkinEntry& skin : SkinCatalogue())
    if (SkinPictureName(skin.index) == avatar->picture) caption->text = std::string(skin.name);
}

}  // namespace sky
