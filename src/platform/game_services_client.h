#pragma once
// The game-services binding the configuration names, and the local account's own face in the
// game: its sign-in question and its two views (a board's scores, every achievement), drawn as
// overlays above every screen.
//
//   InstallGameServices(CreateConfiguredGameServices(TheGameConfig(), {.dataDir = dir}));
//   AttachGameServicesClient(scene, TheGameServices());   // once, before the first scene
//
// The overlays work like every menu: buttons for the mouse and fingers, the focus for keys and
// the gamepad, and Escape (or the east button) answers "Not now" or closes a view. While one is
// up a shade under it takes every touch, so nothing behind reacts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_services.h"
#include "engine/object.h"

namespace sky {

class Button;
class GameConfig;
class LocalGameServices;
class Scene;
class Text;

struct GameServicesPlace {
  std::filesystem::path dataDir;  // the game's data folder; the account keeps its own file there
  bool memoryOnly = false;        // --memory-store: nothing is written
};

// The binding "services"/"gameServices" names: "local" is the account on this device; "none" or
// no entry is the stand-in nobody signs in to (null is returned: keep the stand-in). An unknown
// name is logged and left as the stand-in.
std::unique_ptr<GameServices> CreateConfiguredGameServices(const GameConfig& config,
                                                           const GameServicesPlace& place);

// Runs the local account on the frame: delivers its answers, saves its records, and shows its
// sign-in question and its views when asked.
class GameServicesClient : public Behaviour {
 public:
  explicit GameServicesClient(LocalGameServices& account) : account_(account) {}

  static constexpr const char* kQuestion = "Sign in to the game services?";

  // Made by AttachGameServicesClient; public for tests.
  Ref<GameObject> shade;
  Ref<GameObject> signInDialog;
  Ref<GameObject> leaderboardView;
  Ref<GameObject> achievementsView;
  Ref<Text> boardTitle;
  Ref<Text> boardScoreHeader;
  Ref<Text> boardEmpty;
  struct BoardRow {
    Ref<GameObject> row;
    Ref<Text> rank, score, date;
  };
  std::vector<BoardRow> boardRows;
  struct AchievementRow {
    Ref<GameObject> row;
    Ref<Text> title, description, status, date, steps;
    Ref<GameObject> bar;
    Ref<GameObject> fill;
  };
  std::vector<AchievementRow> achievementRows;

  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void CloseViews();
  // Makes the account's records durable now (quit, going to the background).
  void Checkpoint();
  LocalGameServices& account() { return account_; }

 private:
  void OpenBoard(const std::string& leaderboardId);
  void OpenAchievements();
  void ShowOnly(GameObject* overlay);

  LocalGameServices& account_;
};

// For the local account, the long-lived object that runs it (above); any other binding needs
// none, and nothing is made. A second call adds nothing.
GameServicesClient* AttachGameServicesClient(Scene& scene, GameServices& services);

// "12.34 s", "1:05.30"; and a date as "25 Dec 2026" in local time.
std::string FormatScore(int64_t score, ScoreFormat format);
std::string FormatDate(int64_t unixMs);

}  // namespace sky
