#pragma once
// OpenLink: the actions of the links buttons. DeleteSavedData erases every saved entry at once:
// progress, coins, skins, settings and the age answer alike. Nothing is reloaded: an open screen
// keeps showing what it read until it is built again, and every key reads its default until a
// component writes it again (a title screen writes "Skin0", a wallet its balance).

#include "engine/object.h"

namespace sky {

class OpenLink : public Behaviour {
 public:
  void DeleteSavedData();
};

}  // namespace sky
