#include "player/player_lives.h"

namespace sky {

namespace {

void ApplyLook(Image& image, const ImageDef& look) {
  image.color = look.color;
  image.look = look.look;
  image.cornerRadius = look.cornerRadius;
  image.outlineWidth = look.outlineWidth;
  image.outlineColor = look.outlineColor;
  if (image.polygon != look.polygon) image.polygon = look.polygon;  // every frame: spare the copy
  image.picture = look.picture;
}

}  // namespace

void PlayerLives::Update() {
  for (int i = 0; i < static_cast<int>(shields.size()); ++i) {
    Image* shield = shields[i].Get();
    if (!shield) continue;  // a removed picture leaves a gap in the row, not a crash
    ApplyLook(*shield, i < lives ? fullShield : emptyShield);
    shield->SetEnabled(i < maxLives);
  }
}

}  // namespace sky
