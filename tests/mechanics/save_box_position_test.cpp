// A box of the map keeps its place in the store: first seen, it records its scene position; a
// save overwrites; a load puts it back (z at 0); two boxes with one index share a place.

#include "mechanics/save_box_position.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {
namespace {

class SaveBoxPositionTest : public ::testing::Test {
 protected:
  saveBoxPosition& Box(const char* index, Vec3 at) {
    GameObject& o = scene.CreateObject("Crate");
    o.transform().SetPosition(at);
    auto& saver = o.AddComponent<saveBoxPosition>();
    saver.myBoxIndex = index;
    return saver;
  }
  PreferenceStore& prefs() { return scene.prefs(); }
  Scene scene;
};

TEST_F(SaveBoxPositionTest, ABoxSeenForTheFirstTimeRecordsItsScenePositionAndStays) {
  saveBoxPosition& box = Box("7", {2.5f, 1, 0});
  scene.RunFrame(1.f / 60);
  EXPECT_FLOAT_EQ(prefs().GetFloat("7BoxPosition_X"), 2.5f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("7BoxPosition_Y"), 1);
  box.loadMyBoxPosition();
  EXPECT_EQ(box.transform().position(), (Vec3{2.5f, 1, 0}));
}

TEST_F(SaveBoxPositionTest, OnlyMissingKeysAreCreated) {
  prefs().SetFloat("aBoxPosition_X", -6);
  saveBoxPosition& box = Box("a", {3, 4, 2});
  box.loadMyBoxPosition();
  EXPECT_EQ(box.transform().position(), (Vec3{-6, 4, 0}));  // z goes to 0
  EXPECT_FLOAT_EQ(prefs().GetFloat("aBoxPosition_Y"), 4);
}

TEST_F(SaveBoxPositionTest, SavingOverwritesAndLoadingRestores) {
  saveBoxPosition& box = Box("0", {1, 1, 0});
  scene.RunFrame(1.f / 60);
  box.transform().SetPosition(Vec3{9, 3, 0});
  box.saveMyBoxPosition();
  box.transform().SetPosition(Vec3{0, 0, 0});
  box.loadMyBoxPosition();
  EXPECT_EQ(box.transform().position(), (Vec3{9, 3, 0}));
}

TEST_F(SaveBoxPositionTest, TwoBoxesWithOneIndexShareTheLastSavedPlace) {
  saveBoxPosition& first = Box("s", {1, 0, 0});
  saveBoxPosition& second = Box("s", {5, 0, 0});
  scene.RunFrame(1.f / 60);
  EXPECT_FLOAT_EQ(prefs().GetFloat("sBoxPosition_X"), 1);  // the first one seen created the keys
  second.saveMyBoxPosition();
  first.saveMyBoxPosition();
  second.loadMyBoxPosition();
  EXPECT_EQ(second.transform().position().x, 1);
}

TEST_F(SaveBoxPositionTest, ADamagedSavedPlaceLeavesTheBoxWhereTheSceneHasIt) {
  prefs().SetFloat("0BoxPosition_X", std::nanf(""));
  prefs().SetFloat("0BoxPosition_Y", 2);
  saveBoxPosition& box = Box("0", {3, 1, 0});
  LogCapture log;
  box.loadMyBoxPosition();
  EXPECT_EQ(box.transform().position(), (Vec3{3, 1, 0}));
  EXPECT_TRUE(log.Contains("box '0' is not a number"));
  box.saveMyBoxPosition();
  EXPECT_FLOAT_EQ(prefs().GetFloat("0BoxPosition_X"), 3);
}

}  // namespace
}  // namespace sky
