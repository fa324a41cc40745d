#pragma once
// What the two hidden-place zones share: when the character enters the zone's trigger area, the
// place is stored as found and its achievement reported, on every entry. Any other body changes
// nothing.

#include <string_view>

#include "engine/object.h"
#include "engine/physics/physics.h"

namespace sky {

class GameServices;

class HiddenPlace : public Behaviour {
 public:
  // The account reported to; null means the stand-in nobody is signed in to.
  GameServices* gameServices = nullptr;

  void OnTriggerEnter(Collider2D& other) override;

 protected:
  // The stored flag and the configuration name of the place's achievement.
  virtual std::string_view FoundKey() const = 0;
  virtual const char* AchievementName() const = 0;
};

}  // namespace sky
