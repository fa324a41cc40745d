// The objects that live for the whole run: made once at start-up, before the first scene, and
// carried through every scene change; the scenes' builders make none of their own.

#include <gtest/gtest.h>

#include "core/scene_index.h"
#include "presentation/audio_manager.h"
#include "presentation/save_notice.h"
#include "scenes/scene_list.h"
#include "scenes/screens_fixture.h"
#include "services/ad_mod_manager.h"

namespace sky {
namespace {

class LongLivedObjectsTest : public test_support::ScreensTest {};

TEST_F(LongLivedObjectsTest,
       TheSoundPlayerSaveNoticeAndAdManagerAreMadeOnceAndOutliveEverySceneChange) {
  CreateLongLivedObjects(scene);
  CreateLongLivedObjects(scene);
  ASSERT_EQ(scene.FindObjectsOfType<Audio_Manager>(true).size(), 1u);
  ASSERT_EQ(scene.FindObjectsOfType<SaveNotice>(true).size(), 1u);
  ASSERT_EQ(scene.FindObjectsOfType<AdMod_Manager>(true).size(), 1u);
  const AdMod_Manager* ads = AdMod_Manager::Instance.Get();
  const Audio_Manager* player = scene.FindObjectOfType<Audio_Manager>(true);
  const SaveNotice* notice = scene.FindObjectOfType<SaveNotice>(true);
  for (int index : {scenes::kStartupTitle, scenes::kLevelSelect, scenes::LevelToBuildIndex(1),
                    scenes::kShop, scenes::kCredits, scenes::kTitleMenu}) {
    SCOPED_TRACE("scene " + std::to_string(index));
    Open(index);
    EXPECT_EQ(scene.FindObjectsOfType<Audio_Manager>(true).size(), 1u);
    EXPECT_EQ(scene.FindObjectOfType<Audio_Manager>(true), player);
    EXPECT_EQ(scene.FindObjectOfType<SaveNotice>(true), notice);
    EXPECT_EQ(scene.FindObjectsOfType<AdMod_Manager>(true).size(), 1u);
    EXPECT_EQ(AdMod_Manager::Instance.Get(), ads);
  }
}

}  // namespace
}  // namespace sky
