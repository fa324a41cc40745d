/*
 * Builds and drives the overlays of a local game-services account: a sign-in question, a
 * leaderboard and an achievements list under one shade. CreateConfiguredGameServices makes the
 * account from the config, and AttachGameServicesClient builds the panels once, hidden, on an
 * object that outlives scene loads. From then on the client polls: Update pumps the account,
 * mirrors its sign-in question and takes view requests, which the Open methods answer by filling
 * prebuilt rows. ShowOnly switches the panels so that at most one is up, and LateUpdate saves the
 * account.
 */
#include "platform/game_services_client.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/game_config.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "platform/local_game_services.h"

namespace sky {
namespace {

// Above every screen, the pause menu included; below the save notice, which may have to say that
// the account's records cannot be saved.
constexpr int kSortOrder = 950;
// The board's rows are built once and reused, so this is also the most scores a board can show;
// OpenBoard leaves out the rest.
constexpr int kBoardRows = 10;
constexpr UiColor kShadeColor = UiColor::Hex(0x0B0A1A, 0.78f);
constexpr UiColor kBarFill = UiPalette::kAccent;
constexpr UiColor kUnlockedColor = UiColor::Hex(0x8CE99A);
// Shared by the builder and OpenAchievements, which needs the full bar width to work out the
// fill's corners. The radius is half the bar's height of 34, which makes the ends round.
constexpr float kBarWidth = 370, kBarRadius = 17;

GameObject& AddPanelObject(Scene& scene, Transform* parent, const std::string& name, RectDef rect) {
  GameObject& panel = CreateUiObject(scene, name, parent, rect);
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 48,
                                     .outlineWidth = 4,
                                     .outlineColor = UiPalette::kPanelRim});
  return panel;
}

Text& AddText(Scene& scene, Transform* parent, const std::string& name, RectDef rect, TextDef def) {
  return CreateUiObject(scene, name, parent, rect).AddComponent<Text>(std::move(def));
}

Button& AddButton(Scene& scene, Transform* parent, const std::string& name, RectDef rect,
                  const std::string& label, bool accent) {
  GameObject& b = CreateUiObject(scene, name, parent, rect);
  b.AddComponent<Image>(ImageDef{.color = accent ? UiPalette::kAccent : UiPalette::kControl,
                                 .look = ImageLook::Rounded,
                                 .cornerRadius = 36});
  AddText(scene, &b.transform(), "Label", RectDef::Fill(),
          {.text = label,
           .fontSize = 50,
           .color = accent ? UiColor::Hex(0x1E1B3A) : UiPalette::kText,
           .bold = true});
  return b.AddComponent<Button>();
}

// Names the button selected first and the one that cancel stands for. A panel with a single button
// passes it for both.
void AddKeys(GameObject& root, Button& first, Button& back) {
  FocusScope& scope = root.AddComponent<FocusScope>();
  scope.firstSelected = first;
  scope.cancelButton = back;
}

// A rectangle along the top edge of its parent: `left` and `top` from the parent's top-left.
RectDef TopLeft(float left, float top, float width, float height) {
  // Offsets grow upward from the anchor, so `top` is negated: TopLeft(60, 40, ...) gives the
  // offset (60, -40), which is 40 below the parent's top edge.
  return {{0, 1}, {0, 1}, {0, 1}, {width, height}, {left, -top}};
}

// The buttons only pass the answer to the account and do not hide the dialog themselves. Update
// takes it down once the account no longer reports the question as asked.
void BuildSignInDialog(Scene& scene, Transform* shade, GameServicesClient& client) {
  GameObject& panel = AddPanelObject(scene, shade, "SignInDialog",
                                     RectDef::Place({0.5f, 0.5f}, {0, 0}, {1200, 560}));
  Transform* p = &panel.transform();
  AddText(scene, p, "SignInQuestion", RectDef::Place({0.5f, 1}, {0, -60}, {1100, 110}),
          {.text = GameServicesClient::kQuestion, .fontSize = 64, .bold = true});
  AddText(scene, p, "SignInExplanation", RectDef::Place({0.5f, 1}, {0, -185}, {1050, 130}),
          {.text = "Your achievements and best scores are kept for you on this device.",
           .fontSize = 42,
           .color = UiPalette::kTextDim,
           .wrap = true});
  Button& signIn = AddButton(scene, p, "SignInDialogSignIn",
                             RectDef::Place({0.5f, 0}, {-250, 70}, {440, 140}), "Sign in", true);
  Button& notNow = AddButton(scene, p, "SignInDialogNotNow",
                             RectDef::Place({0.5f, 0}, {250, 70}, {440, 140}), "Not now", false);
  // The listeners hold the account by reference, so it must outlive these buttons.
  LocalGameServices& account = client.account();
  signIn.onClick.AddListener([&account] { account.AnswerSignIn(true); });
  notNow.onClick.AddListener([&account] { account.AnswerSignIn(false); });
  AddKeys(panel, signIn, notNow);
  panel.SetActive(false);
  client.signInDialog = panel;
}

// Lays out the board with empty cells and keeps references to them in the client. The title, the
// score heading and the row texts are filled by OpenBoard each time a board is opened.
void BuildLeaderboardView(Scene& scene, Transform* shade, GameServicesClient& client) {
  GameObject& panel = AddPanelObject(scene, shade, "LeaderboardView",
                                     RectDef::Place({0.5f, 0.5f}, {0, 0}, {1400, 1020}));
  Transform* p = &panel.transform();
  client.boardTitle = AddText(scene, p, "LeaderboardTitle", TopLeft(60, 40, 1280, 90),
                              {.text = "", .fontSize = 64, .bold = true});
  const TextDef header{.fontSize = 36, .color = UiPalette::kTextDim, .bold = true};
  constexpr float kRankX = 120, kScoreX = 360, kDateX = 860, kRowTop = 230, kRowHeight = 60;
  AddText(scene, p, "LeaderboardRankHeader", TopLeft(kRankX, 150, 220, 60),
          {.text = "Rank",
           .fontSize = 36,
           .color = UiPalette::kTextDim,
           .alignment = TextAnchor::MiddleLeft,
           .bold = true});
  TextDef scoreHeader = header;
  scoreHeader.alignment = TextAnchor::MiddleLeft;
  client.boardScoreHeader =
      AddText(scene, p, "LeaderboardScoreHeader", TopLeft(kScoreX, 150, 460, 60), scoreHeader);
  TextDef dateHeader = scoreHeader;
  dateHeader.text = "Date";
  AddText(scene, p, "LeaderboardDateHeader", TopLeft(kDateX, 150, 440, 60), dateHeader);
  for (int i = 0; i < kBoardRows; ++i) {
    const std::string n = std::to_string(i + 1);
    // Row tops are 60 apart and each row is 54 high, leaving a gap of 6. The tenth starts at 230 +
    // 9 * 60 = 770 and ends at 824, inside the panel's 1020.
    GameObject& row = CreateUiObject(scene, "LeaderboardRow" + n, p,
                                     TopLeft(60, kRowTop + i * kRowHeight, 1280, kRowHeight - 6));
    row.AddComponent<Image>(
        ImageDef{.color = i % 2 ? UiColor::Hex(0x000000, 0) : UiColor::Hex(0x2E2A57, 0.6f),
                 .look = ImageLook::Rounded,
                 .cornerRadius = 16,
                 .raycastTarget = false});
    Transform* r = &row.transform();
    const TextDef cell{.fontSize = 38, .alignment = TextAnchor::MiddleLeft};
    GameServicesClient::BoardRow cells;
    cells.row = row;
    // Cells are placed within the row, which itself starts 60 from the panel's left edge. Taking
    // 60 off puts the rank at 60 in the row, so at 120 in the panel, right under its heading.
    cells.rank = AddText(scene, r, "Rank", TopLeft(kRankX - 60, 0, 200, kRowHeight - 6), cell);
    cells.score = AddText(scene, r, "Score", TopLeft(kScoreX - 60, 0, 460, kRowHeight - 6), cell);
    cells.date = AddText(scene, r, "Date", TopLeft(kDateX - 60, 0, 420, kRowHeight - 6), cell);
    // Rows are stored from top to bottom, and OpenBoard puts score i into row i, so this order is
    // the order on screen.
    client.boardRows.push_back(std::move(cells));
  }
  client.boardEmpty = AddText(
      scene, p, "LeaderboardEmpty", TopLeft(60, 400, 1280, 100),
      {.text = "No scores on this board yet.", .fontSize = 44, .color = UiPalette::kTextDim});
  Button& close = AddButton(scene, p, "LeaderboardViewClose",
                            RectDef::Place({0.5f, 0}, {0, 40}, {360, 130}), "Close", true);
  close.onClick.AddListener([&client] { client.CloseViews(); });
  AddKeys(panel, close, close);
  panel.SetActive(false);
  client.leaderboardView = panel;
}

// `rows` is the number of achievements in the catalogue when the client is attached. The rows are
// not added to later, so OpenAchievements can show no more than are made here.
void BuildAchievementsView(Scene& scene, Transform* shade, GameServicesClient& client,
                           size_t rows) {
  GameObject& panel = AddPanelObject(scene, shade, "AchievementsView",
                                     RectDef::Place({0.5f, 0.5f}, {0, 0}, {1820, 1040}));
  Transform* p = &panel.transform();
  AddText(scene, p, "AchievementsTitle", TopLeft(60, 30, 1700, 90),
          {.text = "Achievements", .fontSize = 64, .bold = true});
  // Ten rows fit between the title and the close button; a longer list keeps its first ten.
  const float rowHeight = 76;
  // The tenth row starts at 130 + 9 * 76 = 814 and ends at 884 in a panel 1040 high. Raising the
  // limit means changing the row height or the panel as well.
  rows = std::min<size_t>(rows, 10);
  for (size_t i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i + 1);
    GameObject& row =
        CreateUiObject(scene, "AchievementRow" + n, p,
                       TopLeft(50, 130 + static_cast<float>(i) * rowHeight, 1720, rowHeight - 6));
    row.AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x2E2A57, 0.6f),
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 16,
                                     .raycastTarget = false});
    Transform* r = &row.transform();
    GameServicesClient::AchievementRow cells;
    cells.row = row;
    cells.title = AddText(scene, r, "Title", TopLeft(24, 2, 880, 36),
                          {.fontSize = 32, .alignment = TextAnchor::MiddleLeft, .bold = true});
    cells.description = AddText(
        scene, r, "Description", TopLeft(24, 36, 880, 32),
        {.fontSize = 25, .color = UiPalette::kTextDim, .alignment = TextAnchor::MiddleLeft});
    cells.status = AddText(scene, r, "Status", TopLeft(930, 2, 380, 36),
                           {.fontSize = 30, .alignment = TextAnchor::MiddleLeft, .bold = true});
    cells.date = AddText(
        scene, r, "Date", TopLeft(930, 36, 380, 32),
        {.fontSize = 25, .color = UiPalette::kTextDim, .alignment = TextAnchor::MiddleLeft});
    GameObject& bar = CreateUiObject(scene, "Progress", r, TopLeft(1320, 18, kBarWidth, 34));
    bar.AddComponent<Image>(ImageDef{.color = UiPalette::kTrack,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = kBarRadius,
                                     .raycastTarget = false});
    // Both horizontal anchors start at the bar's left edge and the size is zero, so the fill has
    // no width yet. OpenAchievements widens it by moving the right anchor to the share of steps
    // done.
    GameObject& fill =
        CreateUiObject(scene, "Fill", &bar.transform(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {}});
    fill.AddComponent<Image>(ImageDef{.color = kBarFill,
                                      .look = ImageLook::Rounded,
                                      .cornerRadius = kBarRadius,
                                      .raycastTarget = false});
    cells.steps = AddText(scene, &bar.transform(), "Steps", RectDef::Fill(),
                          {.fontSize = 24, .color = UiPalette::kText, .bold = true});
    cells.bar = bar;
    cells.fill = fill;
    client.achievementRows.push_back(std::move(cells));
  }
  Button& close = AddButton(scene, p, "AchievementsViewClose",
                            RectDef::Place({0.5f, 0}, {0, 22}, {360, 110}), "Close", true);
  close.onClick.AddListener([&client] { client.CloseViews(); });
  AddKeys(panel, close, close);
  panel.SetActive(false);
  client.achievementsView = panel;
}

}  // namespace

// Plain numbers are printed as they are. Times are rounded to hundredths of a second, and the
// minutes appear only when there is at least one.
std::string FormatScore(int64_t score, ScoreFormat format) {
  if (format == ScoreFormat::Number) return std::to_string(score);
  // Adding 5 before dividing rounds to the nearest hundredth: 12345 ms becomes 1235, shown as
  // "12.35 s". Rounding before the minutes are split off matters near a full minute: 59995 ms
  // becomes 6000 and prints "1:00.00", not "60.00 s".
  const int64_t hundredths = (score + 5) / 10;  // scores are whole milliseconds, never negative
  const int64_t minutes = hundredths / 6000;
  const int64_t rest = hundredths % 6000;
  char buf[48];
  if (minutes > 0)
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(rest / 100), static_cast<long long>(rest % 100));
  else
    std::snprintf(buf, sizeof buf, "%lld.%02lld s", static_cast<long long>(rest / 100),
                  static_cast<long long>(rest % 100));
  return buf;
}

// Gives the day in the device's local time zone, so one moment can show different dates on devices
// in different zones. The text is empty if the time cannot be converted.
std::string FormatDate(int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return "";
  char buf[32];
  std::strftime(buf, sizeof buf, "%d %b %Y", &local);
  return buf;
}

// Returns null when no services are configured or the binding is unknown, so callers must be ready
// for a game without an account. Only the unknown name is logged as an error.
std::unique_ptr<GameServices> CreateConfiguredGameServices(const GameConfig& config,
                                                           const GameServicesPlace& place) {
  const std::string binding = config.Text("services", "gameServices");
  if (binding.empty() || binding == "none") {
    Log::Info("Game services: none configured; nobody can sign in");
    return nullptr;
  }
  if (binding != "local") {
    Log::Error("Game services: config.json names the binding \"" + binding +
               "\", which this build does not have (only \"local\"); nobody can sign in");
    return nullptr;
  }
  std::vector<std::string> problems;
  // Problems in the catalogue are logged one by one but do not stop the account from being made
  // with what FromConfig returned.
  LocalCatalogue catalogue = LocalCatalogue::FromConfig(config, &problems);
  for (const auto& problem : problems) Log::Error("Game services: config.json: " + problem);
  std::unique_ptr<PreferenceStore> store =
      place.memoryOnly ? PreferenceStore::InMemory()
                       : PreferenceStore::Open(
                             place.dataDir,
                             PrefsOptions{.fileName = LocalGameServices::kFileName, .vfsName = {}});
  return std::make_unique<LocalGameServices>(std::move(catalogue), std::move(store));
}

// Returns null for services other than LocalGameServices, since the panels work on that class
// directly. If a client already exists it is returned as it is, still bound to the account it was
// made with, and `services` is not attached.
GameServicesClient* AttachGameServicesClient(Scene& scene, GameServices& services) {
  auto* account = dynamic_cast<LocalGameServices*>(&services);
  if (!account) return nullptr;
  if (auto* existing = scene.FindObjectOfType<GameServicesClient>(true)) return existing;
  GameObject& root = scene.CreateObject("GameServicesClient");
  root.AddComponent<Canvas>(CanvasDef{.sortOrder = kSortOrder});
  // The client must go on pumping and saving the account after the level changes, and its panels
  // hang below this object, so they are carried along.
  scene.DontDestroyOnLoad(root);
  GameServicesClient& client = root.AddComponent<GameServicesClient>(*account);
  GameObject& shade =
      CreateUiObject(scene, "GameServicesShade", &root.transform(), RectDef::Fill());
  shade.AddComponent<Image>(ImageDef{.color = kShadeColor});
  client.shade = shade;
  BuildSignInDialog(scene, &shade.transform(), client);
  BuildLeaderboardView(scene, &shade.transform(), client);
  BuildAchievementsView(scene, &shade.transform(), client,
                        account->catalogue().achievements.size());
  // The panels were hidden one by one as they were built; the shade goes last, so nothing shows
  // until ShowOnly turns on both the shade and a panel.
  shade.SetActive(false);
  return &client;
}

// Shows `overlay` and hides the other panels; null hides everything. Change panels through here,
// because the shade and the account's view flag have to change with them.
void GameServicesClient::ShowOnly(GameObject* overlay) {
  for (const Ref<GameObject>& o : {signInDialog, leaderboardView, achievementsView})
    if (GameObject* g = o.Get()) g->SetActive(g == overlay);
  if (GameObject* s = shade.Get()) s->SetActive(overlay != nullptr);
  // The sign-in question does not count as a view, so the account is told that one is shown only
  // for the board and the achievements.
  account_.SetViewShown(overlay != nullptr && overlay != signInDialog.Get());
}

// The order matters: pumping comes first, so the question and requests are read from the account's
// latest state. The question is settled before a view request is taken, and the signed-in check
// comes last, so it also covers a view opened in this same frame.
void GameServicesClient::Update() {
  account_.Pump();
  if (account_.signInAsked()) {
    // The activeSelf test limits ShowOnly to the frame in which the dialog has to appear. If a
    // view was up, the dialog replaces it.
    if (GameObject* dialog = signInDialog.Get(); dialog && !dialog->activeSelf()) ShowOnly(dialog);
  } else if (GameObject* dialog = signInDialog.Get(); dialog && dialog->activeSelf()) {
    ShowOnly(nullptr);
  }
  if (account_.signInAsked()) return;  // a view waits until the question is answered
  if (auto request = account_.TakeViewRequest()) {
    if (request->achievements)
      OpenAchievements();
    else
      OpenBoard(request->leaderboardId);
  }
  // Erasing the account while a view is up leaves nobody to show it to.
  if (account_.ShowingUI() && !account_.IsSignedIn()) CloseViews();
}

// Saving in the late pass puts it after this client's own Update, so what the pump changed in this
// frame is already in place.
void GameServicesClient::LateUpdate() {
  account_.Save();
}

// An unknown id returns before anything is touched, so whatever was on screen stays as it was.
void GameServicesClient::OpenBoard(const std::string& leaderboardId) {
  const std::optional<LeaderboardState> board = account_.Board(leaderboardId);
  if (!board) return;
  if (Text* t = boardTitle.Get()) t->text = board->title;
  if (Text* t = boardScoreHeader.Get())
    t->text = board->format == ScoreFormat::Milliseconds ? "Time" : "Score";
  for (size_t i = 0; i < boardRows.size(); ++i) {
    const BoardRow& row = boardRows[i];
    // With 3 scores, rows 0 to 2 are filled and rows 3 to 9 are hidden. Hidden rows keep their old
    // texts, which does no harm because a row is refilled before it is shown again.
    const bool used = i < board->scores.size();
    if (GameObject* r = row.row.Get()) r->SetActive(used);
    if (!used) continue;
    const LeaderboardScore& s = board->scores[i];
    if (Text* t = row.rank.Get()) t->text = std::to_string(s.rank);
    if (Text* t = row.score.Get()) t->text = FormatScore(s.score, board->format);
    if (Text* t = row.date.Get()) t->text = FormatDate(s.postedAtMs);
  }
  if (Text* t = boardEmpty.Get()) t->gameObject().SetActive(board->scores.empty());
  ShowOnly(leaderboardView.Get());
}

// Rereads the states on each opening, so progress made while the view stays open appears only when
// it is opened again.
void GameServicesClient::OpenAchievements() {
  const std::vector<AchievementState> list = account_.Achievements();
  for (size_t i = 0; i < achievementRows.size(); ++i) {
    const AchievementRow& row = achievementRows[i];
    const bool used = i < list.size();
    if (GameObject* r = row.row.Get()) r->SetActive(used);
    if (!used) continue;
    const AchievementState& a = list[i];
    if (Text* t = row.title.Get()) {
      t->text = a.title;
      t->color = a.unlocked ? UiPalette::kText : UiPalette::kTextDim;
    }
    if (Text* t = row.description.Get()) t->text = a.description;
    if (Text* t = row.status.Get()) {
      t->text = a.unlocked ? "Unlocked" : "Locked";
      t->color = a.unlocked ? kUnlockedColor : UiPalette::kTextDim;
    }
    if (Text* t = row.date.Get()) t->text = a.unlocked ? FormatDate(a.unlockedAtMs) : "";
    // Rows are reused, so the bar is switched both ways. For an achievement without steps it is
    // hidden, and the fill and step texts below can be skipped.
    if (GameObject* bar = row.bar.Get()) bar->SetActive(a.incremental);
    if (a.incremental) {
      // A total of zero gives an empty bar instead of a division by zero, and the clamp keeps
      // steps beyond the total from pushing the fill past the bar's end.
      const float share =
          a.totalSteps > 0
              ? std::clamp(static_cast<float>(a.currentSteps) / static_cast<float>(a.totalSteps),
                           0.f, 1.f)
              : 0.f;
      // For 1 step of 20 the share is 0.05: the fill is 18.5 wide and its radius drops to 9.25. At
      // half the steps, half the length is 92.5, so the full 17 applies.
      if (GameObject* fill = row.fill.Get()) {
        if (auto* rt = fill->GetComponent<RectTransform>()) rt->anchorMax.x = share;
        // A short fill stays a bar: its corners never round past half its length.
        if (auto* image = fill->GetComponent<Image>())
          image->cornerRadius = std::min(kBarRadius, share * kBarWidth / 2);
      }
      if (Text* t = row.steps.Get())
        t->text = std::to_string(a.currentSteps) + " / " + std::to_string(a.totalSteps);
    }
  }
  ShowOnly(achievementsView.Get());
}

// Does nothing while the question is open: hiding the dialog would leave it unanswered, and Update
// would bring it straight back.
void GameServicesClient::CloseViews() {
  if (account_.signInAsked()) return;
  ShowOnly(nullptr);
}

void GameServicesClient::Checkpoint() {
  account_.store().Checkpoint();
}

// The account is reached through a reference here, so it and its store must still exist when the
// client is destroyed.
void GameServicesClient::OnDestroy() {
  Checkpoint();
}

}  // namespace sky
