/*
 * Polls the save status of the preference store, and of the account's store when there is one, and
 * turns changes into messages on one shared panel. Update compares each status with the one it saw
 * last, Show puts up a text and sets its deadline, and the end of Update takes it down. News of
 * failing or recovering replaces the current message at once, while news of a file kept aside
 * waits until nothing is showing.
 */
#include "presentation/save_notice.h"

#include <string_view>
#include <utility>

#include "core/scene_index.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

// Above every screen's canvases, the pause menu's and the test ad's included.
constexpr int kSortOrder = 1000;

}  // namespace

std::string SaveNotice::FailingText(SaveTrouble trouble) {
  switch (trouble) {
    case SaveTrouble::DiskFull:
      return "Progress can't be saved right now: the disk is full. Retrying.";
    case SaveTrouble::ReadOnly:
      return "Progress can't be saved right now: the save file is read-only. Retrying.";
    case SaveTrouble::Busy:
      return "Progress can't be saved right now: another program is using the save file. "
             "Retrying.";
    case SaveTrouble::DiskError:
      return "Progress can't be saved right now: the disk reports an error. Retrying.";
    case SaveTrouble::NoFile:
      return "Progress can't be saved: the save file can't be used. This session is kept until "
             "you quit.";
    case SaveTrouble::None:
      break;
  }
  // Reached for None, which has no words; Update calls this only for a real trouble.
  return {};
}

std::string SaveNotice::RecoveredText() {
  return "Progress is being saved again.";
}

std::string SaveNotice::KeptAsideText(KeptAside why, const std::string& fileName) {
  switch (why) {
    case KeptAside::Damaged:
      return "Your save file was damaged. It was kept as " + fileName +
             " and a new one was started.";
    case KeptAside::CutShort:
      return "Your save file was cut short. It was kept as " + fileName +
             ", and what could still be read was kept.";
    case KeptAside::Foreign:
      return "The save file belonged to another program. It was kept as " + fileName +
             " and a new one was started.";
    case KeptAside::None:
      break;
  }
  return {};
}

std::string SaveNotice::AccountFailingText(SaveTrouble trouble) {
  std::string text = FailingText(trouble);
  constexpr std::string_view kProgress = "Progress";
  // Relies on the FailingText messages opening with "Progress": "Progress can't be saved right
  // now: the disk is full." becomes "Achievements and scores can't be saved right now: the disk is
  // full." The empty text for None passes through unchanged.
  if (text.starts_with(kProgress)) text.replace(0, kProgress.size(), "Achievements and scores");
  return text;
}

std::string SaveNotice::AccountRecoveredText() {
  return "Achievements and scores are being saved again.";
}

std::string SaveNotice::AccountKeptAsideText(const std::string& fileName) {
  return "The game-services file could not be read. It was kept as " + fileName +
         " and a new one was started.";
}

void SaveNotice::Show(std::string text) {
  shown_ = std::move(text);
  // Each call restarts the full time: a message shown at 12.0 seconds goes at the first Update at
  // or after 17.0, and one that replaces it at 15.0 stays until 20.0.
  hideAt_ = scene().time().realtimeSinceStartup() + kShowSeconds;
  if (Text* t = label.Get()) t->text = shown_;
  if (GameObject* p = panel.Get()) p->SetActive(true);
}

void SaveNotice::Update() {
  const PreferenceStore& prefs = scene().prefs();
  const SaveTrouble now = prefs.saveTrouble();
  // last_ begins as None, so a healthy start says nothing, and a trouble that lasts is told once
  // rather than on every frame.
  if (now != last_) {
    if (now != SaveTrouble::None)
      Show(FailingText(now));
    else
      Show(RecoveredText());
    last_ = now;
  } else if (!keptAsideTold_ && !prefs.keptAside().empty() && shown_.empty()) {
    const int screen = scene().buildIndex();
    if (screen == scenes::kStartupTitle || screen == scenes::kTitleMenu) {
      // Marked as told only on a title screen, so on other screens the news stays pending.
      keptAsideTold_ = true;
      Show(KeptAsideText(prefs.keptAsideReason(), prefs.keptAside()));
    }
  }
  // Checked after the preference store, so if both change in one frame the account's message is
  // the one left showing. Its kept-aside news is not tied to a title screen.
  if (accountStore) {
    const SaveTrouble account = accountStore->saveTrouble();
    if (account != lastAccount_) {
      Show(account != SaveTrouble::None ? AccountFailingText(account) : AccountRecoveredText());
      lastAccount_ = account;
    } else if (!accountKeptAsideTold_ && !accountStore->keptAside().empty() && shown_.empty()) {
      accountKeptAsideTold_ = true;
      Show(AccountKeptAsideText(accountStore->keptAside()));
    }
  }
  // Real time: a paused game still lets the message go.
  if (!shown_.empty() && scene().time().realtimeSinceStartup() >= hideAt_) {
    // An empty shown_ is also what lets a waiting kept-aside message through on a later frame.
    shown_.clear();
    if (GameObject* p = panel.Get()) p->SetActive(false);
  }
}

SaveNotice& CreateSaveNotice(Scene& scene) {
  GameObject& root = scene.CreateObject("SaveNotice");
  root.AddComponent<Canvas>(CanvasDef{.sortOrder = kSortOrder});
  scene.DontDestroyOnLoad(root);
  // Bottom centre: clear of the title's corner buttons and of a level's controls, which sit in
  // the bottom corners; touches pass through it.
  GameObject& panel = CreateUiObject(scene, "SaveNoticePanel", &root.transform(),
                                     RectDef::Place({0.5f, 0}, {0, 36}, {960, 112}));
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 24,
                                     .outlineWidth = 3,
                                     .raycastTarget = false});
  GameObject& text = CreateUiObject(scene, "SaveNoticeText", &panel.transform(), RectDef::Fill(16));
  Text& label = text.AddComponent<Text>(TextDef{.text = "", .fontSize = 30, .wrap = true});
  // Only the panel is hidden. The notice itself sits on the root, which stays active so that
  // Update can go on watching the stores.
  panel.SetActive(false);
  SaveNotice& notice = root.AddComponent<SaveNotice>();
  notice.panel = &panel;
  notice.label = &label;
  return notice;
}

}  // namespace sky
