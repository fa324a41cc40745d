// Lives and the shield row: the count against damage, and which pictures show which look.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/player_lives.h"

namespace sky {
namespace {

struct ShieldCase {
  // Also used as the suffix of the generated test's name, so it must be unique and hold only
  // characters that GoogleTest accepts in a name.
  const char* name;
  int maxLives;
  int shieldCount;
  // Damage amounts, dealt one after another with a frame after each.
  std::vector<int> hits;
  int lives;
  // One letter per picture: F full, E empty; lower case for a picture that is hidden.
  std::string row;
};

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure
// instead of a dump of its bytes.
void PrintTo(const ShieldCase& c, std::ostream* os) {
  *os << c.name;
}

class ShieldRow : public ::testing::TestWithParam<ShieldCase> {
 protected:
  // The pictures are made first, so they exist when the component that drives them wakes at
  // EndBuild. maxLives has to be set before that too, because the count is expected to equal it
  // before any frame has run.
  void SetUp() override {
    const ShieldCase& c = GetParam();
    GameObject& hud = scene.CreateObject("Shields");
    for (int i = 0; i < c.shieldCount; ++i) {
      GameObject& o = scene.CreateObject("Shield" + std::to_string(i), &hud.transform());
      pictures.push_back(&o.AddComponent<Image>());
    }
    // As a scene load does: fields set before the components wake.
    scene.BeginBuild();
    lives = &scene.CreateObject("Player").AddComponent<PlayerLives>();
    lives->maxLives = c.maxLives;
    for (Image* p : pictures) lives->shields.push_back(p);
    lives->fullShield = ImageDef{.look = ImageLook::Picture, .picture = "ShieldFull"};
    lives->emptyShield = ImageDef{.look = ImageLook::Picture, .picture = "ShieldEmpty"};
    scene.EndBuild();
  }

  std::string Row() const {
    std::string row;
    for (const Image* p : pictures) {
      // A picture that was given neither look shows as '?', so a skipped one can't pass for full
      // or empty.
      const char letter = p->picture == "ShieldFull"    ? 'F'
                          : p->picture == "ShieldEmpty" ? 'E'
                                                        : '?';
      // Shifts the letter to lower case by its distance from 'A': 'F' becomes 'f'. A hidden
      // picture with no look turns into '_' by the same sum.
      row += p->enabled() ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    return row;
  }

  Scene scene;
  std::vector<Image*> pictures;
  PlayerLives* lives = nullptr;
};

TEST_P(ShieldRow, ShowsOneShieldPerPossibleLife) {
  const ShieldCase& c = GetParam();
  EXPECT_EQ(lives->lives, c.maxLives);  // the count starts full
  // One frame before the first hit and one after each, so the row has been brought up to date by
  // the time Row() reads it, even in the case without hits.
  scene.RunFrame(Time::kFixedStep);
  for (int damage : c.hits) {
    lives->TakeDamage(damage);
    scene.RunFrame(Time::kFixedStep);
  }
  EXPECT_EQ(lives->lives, c.lives);
  EXPECT_EQ(Row(), c.row);
}

// The look follows lives and the visibility follows maxLives, each on its own. With 5 possible
// lives, 7 pictures and two hits, pictures 0 to 2 are full, 3 and 4 empty, and the last two are
// hidden, giving "FFFEEee". With damage -2 lives rises to 7, so the last two turn full but stay
// hidden: "FFFFFff".
INSTANTIATE_TEST_SUITE_P(
    PlayerLives, ShieldRow,
    ::testing::Values(ShieldCase{"Untouched", 5, 5, {}, 5, "FFFFF"},
                      ShieldCase{"TwoHits", 5, 5, {1, 1}, 3, "FFFEE"},
                      ShieldCase{"FiveHitsEmptyTheRow", 5, 5, {1, 1, 1, 1, 1}, 0, "EEEEE"},
                      ShieldCase{"ASixthHitGoesBelowZero", 5, 5, {1, 1, 1, 1, 1, 1}, -1, "EEEEE"},
                      ShieldCase{"ZeroDamageChangesNothing", 5, 5, {0}, 5, "FFFFF"},
                      ShieldCase{"ALongRowHidesTheExtraPictures", 5, 7, {1, 1}, 3, "FFFEEee"},
                      ShieldCase{"AShortRowShowsWhatItHas", 5, 3, {1}, 4, "FFF"},
                      ShieldCase{"ShortRowAfterHeavyDamage", 5, 3, {4}, 1, "FEE"},
                      ShieldCase{"NegativeDamageAddsLivesButNoPictures", 5, 7, {-2}, 7, "FFFFFff"},
                      ShieldCase{"FewerLivesSetInTheScene", 3, 5, {1}, 2, "FFEee"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerLivesRow, ARemovedPictureLeavesAGap) {
  Scene scene;
  Image& kept = scene.CreateObject("Kept").AddComponent<Image>();
  GameObject& gone = scene.CreateObject("Gone");
  Image& goneImage = gone.AddComponent<Image>();
  PlayerLives& lives = scene.CreateObject("Player").AddComponent<PlayerLives>();
  // The doomed picture comes first, so the surviving one can only be reached by stepping over the
  // gap.
  lives.shields = {goneImage, kept};
  lives.fullShield = ImageDef{.color = UiColor::White(), .look = ImageLook::Circle};
  scene.Destroy(gone);
  scene.RunFrame(Time::kFixedStep);
  scene.RunFrame(Time::kFixedStep);
  // The circle look comes from fullShield and was set on the component, not on the picture, so
  // finding it here proves the row was still updated after the removal.
  EXPECT_EQ(kept.look, ImageLook::Circle);
  EXPECT_TRUE(kept.enabled());
}

}  // namespace
}  // namespace sky
