#pragma once
// The character's lives, shown as a row of shield pictures: one per possible life, full for each
// life left and empty for each life lost. Running out has no consequence of its own.

#include <vector>

#include "engine/object.h"
#include "engine/ui/widgets.h"

namespace sky {

class PlayerLives : public Behaviour {
 public:
  int maxLives = 5;                 // lives at the start; also how many shields show
  int lives = 5;                    // set to maxLives at creation; may go below zero
  std::vector<Ref<Image>> shields;  // the row, in order
  // The looks a shield takes (look, colour, shape or named picture).
  ImageDef fullShield;
  ImageDef emptyShield;

  // No lower bound; a negative damage gives lives back, beyond maxLives too.
  void TakeDamage(int damage) { lives -= damage; }

  void Awake() override { lives = maxLives; }
  void Update() override;
};

}  // namespace sky
