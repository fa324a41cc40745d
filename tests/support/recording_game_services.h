#pragma once
// A game-services account that is signed in and records the scores it was sent.

#include "support/fake_game_services.h"

namespace sky::test_support {

using RecordingGameServices = testing::FakeGameServices;

}  // namespace sky::test_support
