/*
 * Polls the account's local player and rewrites the label to match; without a label the account is
 * not asked.
 */
#include "services/sign_in_hint.h"

#include "core/game_services.h"
#include "engine/ui/widgets.h"

namespace sky {

void SignInHint::Update() {
  Text* text = label.Get();
  if (!text) return;
  const GameServices& services = gameServices ? *gameServices : StandInGameServices();
  const auto player = services.LocalPlayer();
  text->text = player ? kSignedInPrefix + player->displayName : kSignedOutText;
}

}  // namespace sky
