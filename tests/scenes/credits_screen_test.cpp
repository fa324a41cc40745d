// The credits: they roll by themselves, hold at the end and start over; Back and Escape lead to
// the title menu.

#include <gtest/gtest.h>

#include "core/scene_index.h"
#include "engine/ui/ui.h"
#include "presentation/credits_roll.h"
#include "scenes/credits_screen.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

class CreditsScreenTest : public test_support::ScreensTest {};

TEST_F(CreditsScreenTest, TheCreditsRollHoldAtTheEndAndStartOver) {
  Open(scenes::kCredits);
  CreditsRoll* roll = scene.FindObjectOfType<CreditsRoll>();
  ASSERT_NE(roll, nullptr);
  RectTransform* content = roll->view->content.Get();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(TextOf("Credit0"), "Skylift developers");

  Run(2);
  const float rolled = content->anchoredPosition.y;
  EXPECT_NEAR(rolled, 2 * roll->speed, roll->speed * 0.1f);

  // To the end: it stops there, holds, then starts over from the top.
  content->anchoredPosition.y = 1e6f;
  roll->view->ClampContent();
  const float end = content->anchoredPosition.y;
  ASSERT_GT(end, rolled);
  Run(roll->holdAtEnd - 0.5f);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, end);
  Run(1);
  EXPECT_LT(content->anchoredPosition.y, roll->speed);
}

TEST_F(CreditsScreenTest, BackAndEscapeLeadToTheTitleMenu) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "BackButton");
    Open(scenes::kCredits);
    if (escape)
      Tap(Key::Escape);
    else
      Click("BackButton");
    Run(0.9f);
    EXPECT_EQ(scene.buildIndex(), scenes::kCredits) << "still in the transition";
    Run(0.15f);
    EXPECT_EQ(scene.buildIndex(), scenes::kTitleMenu);
  }
}

}  // namespace
}  // namespace sky
