// The save notice: what the player reads when saving fails and recovers, and about a save that
// was set aside at start-up, on real stores in a folder of their own.

#include "presentation/save_notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.f / 60;

class SaveNoticeTest : public ::testing::Test {
 protected:
  SaveNoticeTest() {
    static int n = 0;
    dir = fs::temp_directory_path() /
          ("skylift-notice-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::SetConsoleEcho(false);
  }
  ~SaveNoticeTest() override {
    scene.reset();
    store.reset();
    Log::SetConsoleEcho(true);
    fs::remove_all(dir);
  }
  // A scene list of plain screens, the notice made once before the first one loads.
  void Start(int firstScene) {
    store = PreferenceStore::Open(dir);
    scene = std::make_unique<Scene>(SceneServices{.prefs = store.get(), .quit = {}});
    std::vector<SceneBuilder> screens(24, [](Scene& s) { s.CreateObject("screen"); });
    scene->SetSceneList(screens);
    notice = &CreateSaveNotice(*scene);
    scene->LoadSceneNow(firstScene);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      scene->RunFrame(kDt);
      store->Flush();
    }
  }
  bool Shown() const { return notice->panel && notice->panel->activeInHierarchy(); }

  fs::path dir;
  std::unique_ptr<PreferenceStore> store;
  std::unique_ptr<Scene> scene;
  SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeTest, SaysWhenSavingFailsAndWhenItWorksAgainAcrossScreens) {
  Start(scenes::LevelToBuildIndex(1));
  Frames(3);
  EXPECT_FALSE(Shown());

  // Another program holds the file: saving fails, the player is told once, calmly.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("Coins", 1050);
  Frames(2);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(notice->shownText(), SaveNotice::FailingText(SaveTrouble::Busy));
  EXPECT_EQ(notice->label->text, notice->shownText());

  // It stays up through a screen change, then goes after its few seconds.
  scene->LoadScene(scenes::kLevelComplete);
  Frames(2);
  EXPECT_EQ(scene->buildIndex(), scenes::kLevelComplete);
  EXPECT_TRUE(Shown());
  Frames(static_cast<int>(SaveNotice::kShowSeconds / kDt));
  EXPECT_FALSE(Shown());

  // Released: the next save works, and the player hears that too.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  Frames(2);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(notice->shownText(), SaveNotice::RecoveredText());
  EXPECT_EQ(store->GetInt("Coins"), 1050);
  EXPECT_FALSE(store->dirty());
}

TEST_F(SaveNoticeTest, ASaveSetAsideAtStartIsNamedOnceOnTheTitle) {
  std::ofstream(dir / "prefs.sqlite3") << "coins=12\nthis is no database\n";
  // Not on a level: the title is where the player hears of it.
  Start(scenes::LevelToBuildIndex(1));
  ASSERT_EQ(store->keptAsideReason(), KeptAside::Damaged);
  Frames(3);
  EXPECT_FALSE(Shown());
  scene->LoadScene(scenes::kTitleMenu);
  Frames(2);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(notice->shownText(), SaveNotice::KeptAsideText(KeptAside::Damaged, store->keptAside()));
  EXPECT_NE(notice->shownText().find(store->keptAside()), std::string::npos);
  Frames(static_cast<int>(SaveNotice::kShowSeconds / kDt) + 2);
  EXPECT_FALSE(Shown());
  // Once a session: the title again says nothing.
  scene->LoadScene(scenes::kStartupTitle);
  Frames(3);
  EXPECT_FALSE(Shown());
}

TEST_F(SaveNoticeTest, EveryTroubleHasItsOwnCalmWords) {
  EXPECT_EQ(SaveNotice::FailingText(SaveTrouble::DiskFull),
            "Progress can't be saved right now: the disk is full. Retrying.");
  const SaveTrouble troubles[] = {SaveTrouble::DiskFull, SaveTrouble::ReadOnly, SaveTrouble::Busy,
                                  SaveTrouble::DiskError, SaveTrouble::NoFile};
  std::set<std::string> texts;
  for (SaveTrouble t : troubles) {
    const std::string text = SaveNotice::FailingText(t);
    EXPECT_EQ(text.rfind("Progress can't be saved", 0), 0u) << text;
    EXPECT_LT(text.size(), 100u) << text;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size(troubles));
  EXPECT_TRUE(SaveNotice::FailingText(SaveTrouble::None).empty());

  // A store that cannot use its folder fails from the first frame: said at once.
  fs::remove_all(dir);
  std::ofstream(dir) << "a file where the folder should be";
  Start(scenes::kStartupTitle);
  Frames(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(notice->shownText(), SaveNotice::FailingText(SaveTrouble::NoFile));
  fs::remove(dir);
}

TEST_F(SaveNoticeTest, TheGameServicesAccountsOwnFileIsToldApart) {
  // The account's file is held by another program: its troubles are named as the account's.
  Start(scenes::LevelToBuildIndex(1));
  auto account = PreferenceStore::Open(dir, {.fileName = "gameservices.sqlite3", .vfsName = {}});
  notice->accountStore = account.get();
  Frames(2);
  EXPECT_FALSE(Shown());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "gameservices.sqlite3").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  account->SetInt("signedIn", 1);
  account->Flush();
  Frames(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(notice->shownText(), SaveNotice::AccountFailingText(SaveTrouble::Busy));
  EXPECT_EQ(notice->shownText().rfind("Achievements and scores can't be saved right now", 0), 0u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(account->Flush());
  Frames(1);
  EXPECT_EQ(notice->shownText(), SaveNotice::AccountRecoveredText());
  EXPECT_TRUE(store->keptAside().empty()) << "the game's own save is not touched";
  notice->accountStore = nullptr;
}

}  // namespace
}  // namespace sky
