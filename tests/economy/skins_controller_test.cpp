// The skin the character wears: which saved choice wins, what is stored when there is none, the
// skins' animation sets and their looks, and a real level that puts the chosen skin on.

#include "economy/skins_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "economy/skin_catalogue.h"
#include "engine/scene.h"
#include "presentation/art/character_rig.h"
#include "presentation/skin_animations.h"
#include "scenes/game_levels.h"

namespace sky {
namespace {

// An unknown name fails the test but still returns the default skin, so the caller has a valid
// reference and runs on to its own checks.
const SkinEntry& Skin(std::string_view name) {
  const SkinEntry* skin = FindSkin(name);
  if (!skin) ADD_FAILURE() << "no skin " << name;
  return skin ? *skin : SkinAt(kDefaultSkin);
}

// The name of the skin whose set `set` is, "none" for a set of no skin.
std::string WornSkin(const AnimationSetPtr& set) {
  // Comparing pointers is enough because SkinAnimationSet hands out one shared set per index,
  // which the animation set tests below check.
  for (const SkinEntry& skin : SkinCatalogue())
    if (set == SkinAnimationSet(skin.index)) return std::string(skin.name);
  return "none";
}

// A controller on an object, its fields filled from the catalogue as the level rig does.
struct ControllerRig {
  Scene scene;
  SkinsController* skins = nullptr;

  // The choices go into the store before the controller exists, so it finds them whenever it first
  // reads. The set fields are filled before EndBuild; a field name the controller doesn't know
  // gives null and is passed over here.
  explicit ControllerRig(const std::map<std::string, int>& stored) {
    for (const auto& [name, value] : stored) scene.prefs().SetInt(Skin(name).selectionKey, value);
    scene.BeginBuild();
    skins = &scene.CreateObject("Player").AddComponent<SkinsController>();
    for (const SkinEntry& skin : SkinCatalogue())
      if (AnimationSetPtr* field = skins->SetField(skin.setField))
        *field = SkinAnimationSet(skin.index);
    scene.EndBuild();
  }
  // The default of -1 tells a key that was never written from one stored as 0.
  int Stored(std::string_view name) { return scene.prefs().GetInt(Skin(name).selectionKey, -1); }
  int RaisedFlags() const {
    int raised = 0;
    for (const SkinEntry& skin : SkinCatalogue()) raised += *skins->Flag(skin.setField) ? 1 : 0;
    return raised;
  }
};

struct ChoiceCase {
  const char* what;
  std::map<std::string, int> stored;  // by skin name
  const char* worn;
  // This can differ from the worn skin when several keys are 1: with Blue and Red stored the
  // controller wears Blue, but the number is 19, Red's.
  int numberBefore;  // the profile panel's skin number before the level starts
  bool storesWhite;  // the controller writes "isWhite" = 1
};

// The test list shows the case by what it says, not as bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.what;
}

class SavedChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Runs one row of the table below: the number read from the store first, then the controller's
// choice, then what the store holds afterwards.
TEST_P(SavedChoice, DecidesTheWornSkinAndTheSkinNumber) {
  const ChoiceCase& c = GetParam();
  ControllerRig rig(c.stored);
  // Has to come before CheckSavedSkin, which may write "isWhite": on a fresh install the number is
  // 0 here and 1 afterwards.
  EXPECT_EQ(CurrentSkinNumber(rig.scene.prefs()), c.numberBefore);
  rig.skins->CheckSavedSkin();
  EXPECT_EQ(WornSkin(rig.skins->GetCurrentAnimator()), c.worn);
  // Two stored choices still raise a single flag, and the fallback to white raises none.
  EXPECT_LE(rig.RaisedFlags(), 1);
  // Three outcomes: 1 if the controller wrote it, the stored value if the case had one, or -1 for
  // no key. "all cleared" starts with White at 0 and must end at 1; "chicken chosen" must leave
  // the key absent.
  EXPECT_EQ(rig.Stored("White"), c.storesWhite                ? 1
                                 : c.stored.contains("White") ? c.stored.at("White")
                                                              : -1);
  if (c.storesWhite) {
    EXPECT_EQ(rig.RaisedFlags(), 0) << "no flag: the white set is the fallback answer";
    EXPECT_EQ(CurrentSkinNumber(rig.scene.prefs()), Skin("White").number());
  }
}

INSTANTIATE_TEST_SUITE_P(
    SkinsController, SavedChoice,
    ::testing::Values(
        ChoiceCase{"fresh install", {}, "White", 0, true},
        ChoiceCase{"chicken chosen", {{"Chicken", 1}}, "Chicken", 17, false},
        ChoiceCase{"white chosen", {{"White", 1}}, "White", 1, false},
        // Never written by the profile panel, which clears all keys first.
        ChoiceCase{"blue and red", {{"Blue", 1}, {"Red", 1}}, "Blue", 19, false},
        ChoiceCase{"GG and Flasche", {{"GG", 1}, {"Flasche", 1}}, "GG", 5, false},
        ChoiceCase{"red read before happy", {{"Happy", 1}, {"Red", 1}}, "Red", 19, false},
        ChoiceCase{"a 2 is no choice", {{"Red", 2}}, "White", 0, true},
        ChoiceCase{"a 2 is skipped", {{"Chicken", 2}, {"Cheese", 1}}, "Cheese", 18, false},
        ChoiceCase{"all cleared", {{"White", 0}, {"Blue", 0}, {"EggBlue", 0}}, "White", 0, true}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "blue and red"
      // becomes "blue_and_red". The results must also stay distinct within the suite. The cast is
      // needed because isalnum is undefined for negative chars.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(SkinsController, AnswersInItsOwnFlagOrderWhichPutsGreenFireBeforeRedFire) {
  using S = SkinsController;
  struct Case {
    // Pointers to members let a row name the flags to raise on a controller that is created later.
    std::vector<bool S::*> raised;
    const char* worn;
  };
  const Case cases[] = {
      {{&S::isRF, &S::isGF}, "GF"},
      {{&S::isRed, &S::isBlue}, "Blue"},
      {{&S::isEggBlue, &S::isChicken}, "Chicken"},
      {{&S::isBF}, "BF"},
  };
  for (const Case& c : cases) {
    // With White stored, CheckSavedSkin raises isWhite and has done its one read of the store.
    // Lowering that flag then leaves a blank controller whose flags can be set by hand, two at a
    // time, which stored choices alone would not produce.
    ControllerRig rig({{"White", 1}});
    rig.skins->CheckSavedSkin();
    rig.skins->isWhite = false;
    for (bool S::*flag : c.raised) rig.skins->*flag = true;
    EXPECT_EQ(WornSkin(rig.skins->GetCurrentAnimator()), c.worn);
  }
}

TEST(SkinsController, ReadsTheStoreOnceAndAnEmptyFieldIsInstalledEmpty) {
  ControllerRig rig({{"Vogel", 1}});
  rig.skins->VogelController = nullptr;
  // The null proves that isVogel was raised, since without a flag the answer would be the filled
  // white set. It also shows that an empty field does not fall back to white.
  EXPECT_EQ(rig.skins->GetCurrentAnimator(), nullptr);
  // A choice made after the controller read the store shows at the next level load.
  rig.scene.prefs().SetInt(Skin("Vogel").selectionKey, 0);
  rig.scene.prefs().SetInt(Skin("Red").selectionKey, 1);
  rig.scene.RunFrame(1.f / 60);
  // Neither the frame nor this explicit call reads the store again, so the flags still follow the
  // earlier choice.
  rig.skins->CheckSavedSkin();
  EXPECT_TRUE(rig.skins->isVogel);
  EXPECT_FALSE(rig.skins->isRed);
}

TEST(SkinsController, EveryCatalogueSkinHasItsOwnSetFieldAndFlag) {
  SkinsController skins;
  // Addresses are collected as untyped pointers; a failed insert means two skins share one field
  // or one flag.
  std::set<const void*> fields, flags;
  for (const SkinEntry& skin : SkinCatalogue()) {
    SCOPED_TRACE(skin.name);
    AnimationSetPtr* field = skins.SetField(skin.setField);
    const bool* flag = skins.Flag(skin.setField);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(*flag);
    EXPECT_TRUE(fields.insert(field).second);
    EXPECT_TRUE(flags.insert(flag).second);
  }
  EXPECT_EQ(skins.SetField("purpleController"), nullptr);
  EXPECT_EQ(skins.Flag("purpleController"), nullptr);
}

// ---- The skins' animation sets ----

bool SameLook(const SkinLook& look, const SkinEntry& skin) {
  // Compares the accessory and six palette colours. A colour added to SkinPalette goes unnoticed
  // by these tests until it is compared here too.
  const SkinPalette& p = look.palette;
  const SkinPalette& q = skin.palette;
  return look.accessory == skin.accessory && p.body == q.body && p.belly == q.belly &&
         p.visor == q.visor && p.visorShine == q.visorShine && p.outline == q.outline &&
         p.accent == q.accent;
}

TEST(SkinAnimationSets, EachIsTheCharactersSetWithTheSkinsClipsAndLook) {
  const AnimationSetPtr character = MakeCharacterAnimationSet();
  EXPECT_FALSE(SkinLookOf(character)) << "the plain set carries no look";
  EXPECT_FALSE(SkinLookOf(nullptr));
  std::set<const AnimationSet*> distinct;
  for (const SkinEntry& skin : SkinCatalogue()) {
    SCOPED_TRACE(skin.name);
    const AnimationSetPtr set = SkinAnimationSet(skin.index);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set, SkinAnimationSet(skin.index)) << "made once and shared";
    EXPECT_TRUE(distinct.insert(set.get()).second);
    EXPECT_EQ(set->name(), skin.setField);
    const std::optional<SkinLook> look = SkinLookOf(set);
    ASSERT_TRUE(look);
    EXPECT_TRUE(SameLook(*look, skin));
    // The sizes are asserted first because the loop below indexes both lists with one counter.
    ASSERT_EQ(set->states().size(), character->states().size());
    for (size_t i = 0; i < set->states().size(); ++i) {
      EXPECT_EQ(set->states()[i].def.name, character->states()[i].def.name);
      ASSERT_NE(set->states()[i].def.clip, nullptr);
      // State names must match the plain character's, while the clip must be another object, even
      // for White.
      EXPECT_NE(set->states()[i].def.clip, character->states()[i].def.clip) << "skin's own clip";
    }
    EXPECT_EQ(set->transitions().size(), character->transitions().size());
    ASSERT_EQ(set->parameters().size(), character->parameters().size());
    for (size_t i = 0; i < set->parameters().size(); ++i)
      EXPECT_EQ(set->parameters()[i].name, character->parameters()[i].name);
  }
}

TEST(SkinAnimationSets, ASwapKeepsTheParametersAndStateAndDressesTheRig) {
  Scene scene;
  GameObject& player = scene.CreateObject("Player");
  Animator& animator = player.AddComponent<Animator>(MakeCharacterAnimationSet());
  CharacterRig& rig = AddCharacterRig(player);
  scene.RunFrame(1.f / 60);
  animator.SetBool(CharacterParam::kRunning, true);
  animator.SetBool(CharacterParam::kIsGrabbing, true);
  animator.SetFloat(CharacterParam::kYVelocity, -2.5f);
  // Half a second of frames gives the animator time to go through its transitions into the
  // grab-run state.
  for (int i = 0; i < 30; ++i) scene.RunFrame(1.f / 60);
  ASSERT_EQ(animator.currentStateName(), CharacterState::kGrabRun);
  const float played = animator.normalizedTime();

  const SkinEntry& cheese = Skin("Cheese");
  // Swapped in the middle of a stride, so that a restart of the state would show in
  // normalizedTime.
  animator.SetAnimationSet(SkinAnimationSet(cheese.index));
  EXPECT_TRUE(animator.GetBool(CharacterParam::kRunning));
  EXPECT_TRUE(animator.GetBool(CharacterParam::kIsGrabbing));
  EXPECT_TRUE(animator.GetBool(CharacterParam::kIsGrounded));
  EXPECT_FLOAT_EQ(animator.GetFloat(CharacterParam::kYVelocity), -2.5f);
  EXPECT_EQ(animator.currentStateName(), CharacterState::kGrabRun);
  EXPECT_NEAR(animator.normalizedTime(), played, 1e-4f) << "the stride goes on";

  // The rig is looked at only after a frame has run; the swap itself is not expected to have
  // dressed it yet.
  scene.RunFrame(1.f / 60);
  EXPECT_EQ(rig.accessory(), SkinAccessory::CheeseHoles);
  EXPECT_EQ(rig.palette().body, cheese.palette.body);

  // Back to a set without a look: the rig keeps what it wears.
  animator.SetAnimationSet(MakeCharacterAnimationSet());
  scene.RunFrame(1.f / 60);
  EXPECT_EQ(rig.accessory(), SkinAccessory::CheeseHoles);
  // Another skin's set dresses it again.
  animator.SetAnimationSet(SkinAnimationSet(Skin("Depri").index));
  scene.RunFrame(1.f / 60);
  EXPECT_EQ(rig.accessory(), SkinAccessory::RainCloud);
}

TEST(SkinAnimationSets, MannersShowInTheIdle) {
  // Depri droops; Happy bounces higher than White; White is the plain character.
  auto idleChannel = [](std::string_view skin, std::string_view channel, float at) {
    Scene scene;
    GameObject& player = scene.CreateObject("Player");
    Animator& animator = player.AddComponent<Animator>(SkinAnimationSet(Skin(skin).index));
    // This frame already plays 1/60 s of the clip, so the sample lies slightly later than `at`.
    scene.RunFrame(1.f / 60);
    animator.Advance(at);
    return animator.Channel(channel);
  };
  EXPECT_GT(idleChannel("Depri", RigChannel::kLean, 0.1f), 5.f);
  EXPECT_FLOAT_EQ(idleChannel("White", RigChannel::kLean, 0.1f), 0.f);
  // Happy's idle peaks at 1/1.6 of White's period, twice as high.
  EXPECT_GT(idleChannel("Happy", RigChannel::kBodyBob, 2.f / 1.6f / 2),
            1.5f * idleChannel("White", RigChannel::kBodyBob, 1.f));
}

// ---- In a level ----

class LevelSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the asset lookup at the source tree before a level is built; the last argument
    // replaces a value that is already set.
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  }
  // The environment belongs to the whole process, so the variable would otherwise still be there
  // for tests that run later.
  void TearDown() override { unsetenv("SKYLIFT_ASSETS"); }

  // Builds level 1 with `chosen` stored as 1 (none: a fresh install) and runs its first frame.
  GameObject& Play(const char* chosen) {
    // Stored before the build, so the controller finds the choice when it reads the store.
    if (chosen) scene.prefs().SetInt(Skin(chosen).selectionKey, 1);
    scene.BeginBuild();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a reference.
    EXPECT_TRUE(BuildMapLevel(scene, 2));
    scene.EndBuild();
    scene.RunFrame(1.f / 60);
    GameObject* player = scene.FindWithTag("Player");
    if (!player) ADD_FAILURE() << "no player";
    return *player;
  }
  Scene scene;
};

TEST_F(LevelSkin, AFreshInstallWearsWhiteAndStoresTheChoice) {
  GameObject& player = Play(nullptr);
  EXPECT_EQ(WornSkin(player.GetComponent<Animator>()->animationSet()), "White");
  // The test stored nothing, so this 1 was written while the level was built or ran its first
  // frame.
  EXPECT_EQ(scene.prefs().GetInt(Skin("White").selectionKey), 1);
  EXPECT_EQ(player.GetComponent<CharacterRig>()->accessory(), SkinAccessory::None);
}

TEST_F(LevelSkin, TheChickenChoiceIsWornFromTheFirstFrame) {
  GameObject& player = Play("Chicken");
  EXPECT_EQ(player.GetComponent<Animator>()->animationSet()->name(), "ChickenController");
  const CharacterRig* rig = player.GetComponent<CharacterRig>();
  EXPECT_EQ(rig->accessory(), SkinAccessory::Comb);
  EXPECT_EQ(rig->palette().accent, Skin("Chicken").palette.accent);
  // HasKey also tells a missing key from a stored 0: a saved choice must leave White's key
  // unwritten.
  EXPECT_FALSE(scene.prefs().HasKey(Skin("White").selectionKey));
}

}  // namespace
}  // namespace sky
