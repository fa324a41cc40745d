/*
 * Turns a configuration section into a catalogue of achievements and boards, and keeps one
 * player's records against it as entries in a preference store. Reports look the id up in the
 * catalogue, write 32-bit entries under keys built from that id, and queue their callback. Pump
 * later runs the queued callbacks, and Save flushes the store, so both have to be called
 * regularly. Sign-in gates the reports, loads and views: a prompt raises a flag that stays up
 * until AnswerSignIn or DeleteLocalData settles it. View requests wait in a single slot that the
 * client empties.
 */
#include "platform/local_game_services.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "core/game_config.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"

namespace sky {
namespace {

constexpr std::string_view kSection = "localAccount";
constexpr const char* kSignedIn = "signedIn";
constexpr const char* kCreatedAt = "player.createdAt";
// Caps the rows Board returns, not what is stored: the ring behind a board is larger, so that
// repeated scores can be merged before the cut.
constexpr int kViewRows = 10;

// Records are found again only through these spellings, for example "a:X:steps" for an id X.
// Changing the prefix, the order or a field name would cut existing players off from their saved
// progress. The "a:" and "b:" prefixes keep an achievement and a board with the same id apart.
std::string AchievementKey(std::string_view id, std::string_view field) {
  return "a:" + std::string(id) + ":" + std::string(field);
}
std::string BoardKey(std::string_view id, std::string_view field) {
  return "b:" + std::string(id) + ":" + std::string(field);
}

// Wall-clock time, because the values are stored across runs and shown as dates; a steady clock
// has no fixed epoch to compare between runs.
int64_t SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The ".kind" keys drive the loop: each one names an entry, and its other fields are looked up
// from that name. A broken entry is reported and skipped, and the loop goes on with the rest.
LocalCatalogue LocalCatalogue::FromConfig(const GameConfig& config,
                                          std::vector<std::string>* problems) {
  LocalCatalogue out;
  const auto complain = [problems](std::string line) {
    if (problems) problems->push_back(std::move(line));
  };
  out.playerName = config.Text(kSection, "playerName", out.playerName);
  for (const auto& [key, value] : config.Section(kSection)) {
    constexpr std::string_view kKind = ".kind";
    // The size test also drops a bare ".kind", which would leave an empty name.
    if (key.size() <= kKind.size() || !key.ends_with(kKind)) continue;
    const std::string name = key.substr(0, key.size() - kKind.size());
    const auto* kind = std::get_if<std::string>(&value);
    if (!kind) {
      complain(std::string(kSection) + "." + key + " is not a text");
      continue;
    }
    const std::string id = config.Text("ids", name);
    if (id.empty()) {
      complain(std::string(kSection) + "." + name + " has no id in \"ids\"");
      continue;
    }
    // Without a title of its own, an entry shows its configuration name.
    const std::string title = config.Text(kSection, name + ".title", name);
    if (*kind == "unlock" || *kind == "incremental") {
      LocalAchievement achievement{
          .id = id, .title = title, .description = config.Text(kSection, name + ".description")};
      if (*kind == "incremental") {
        const double target = config.Number(kSection, name + ".target", 0);
        // The range test is written as a negation so that NaN fails it too. It comes before the
        // cast because converting a double outside the int32_t range is undefined. The floor
        // comparison refuses fractions such as 2.5.
        if (!(target >= 1 && target <= std::numeric_limits<int32_t>::max()) ||
            target != std::floor(target)) {
          complain(std::string(kSection) + "." + name +
                   ".target must be a whole number of at least 1");
          continue;
        }
        achievement.target = static_cast<int32_t>(target);
      }
      out.achievements.push_back(std::move(achievement));
    } else if (*kind == "timeBoard" || *kind == "countBoard") {
      const bool time = *kind == "timeBoard";
      out.boards.push_back({.id = id,
                            .title = title,
                            .format = time ? ScoreFormat::Milliseconds : ScoreFormat::Number,
                            .lowerIsBetter = time});
    } else {
      complain(std::string(kSection) + "." + key + " is \"" + *kind +
               "\", not unlock, incremental, timeBoard or countBoard");
    }
  }
  // The configuration's sections are sorted by name; the views list things in the order the
  // section's "order" text gives (configuration names separated by spaces), the rest after them.
  const std::string listed = " " + config.Text(kSection, "order") + " ";
  // Maps an id back to its configuration name and uses that name's position in the text as the
  // sort key. The padding spaces make only whole names match: with order "a bc" the text is " a bc
  // ", so "a" ranks 0, "bc" ranks 2, and "b" is not found and gets the length, 6, which is behind
  // every listed name.
  const auto rank = [&config, &listed](const std::string& id) {
    for (const auto& [name, value] : config.Section("ids")) {
      const auto* text = std::get_if<std::string>(&value);
      if (!text || *text != id) continue;
      const size_t at = listed.find(" " + name + " ");
      return at == std::string::npos ? listed.size() : at;
    }
    return listed.size();
  };
  // Unlisted entries all share one rank, so the sort must be stable to keep them in the section's
  // own order.
  std::ranges::stable_sort(out.achievements, {}, [&](const auto& a) { return rank(a.id); });
  std::ranges::stable_sort(out.boards, {}, [&](const auto& b) { return rank(b.id); });
  return out;
}

// The store must not be null, as the methods use it unchecked. An empty clock function selects the
// system clock.
LocalGameServices::LocalGameServices(LocalCatalogue catalogue,
                                     std::unique_ptr<PreferenceStore> store,
                                     std::function<int64_t()> nowMs)
    : catalogue_(std::move(catalogue)),
      store_(std::move(store)),
      nowMs_(nowMs ? std::move(nowMs) : std::function<int64_t()>(SystemNowMs)) {}

LocalGameServices::~LocalGameServices() = default;

// Each half passes through uint32_t before it is widened. Without that, a low half stored as a
// negative int32_t would be sign-extended and its one bits would overwrite the high half.
int64_t LocalGameServices::Get64(const std::string& key) const {
  const auto hi = static_cast<uint64_t>(static_cast<uint32_t>(store_->GetInt(key + ".hi")));
  const auto lo = static_cast<uint64_t>(static_cast<uint32_t>(store_->GetInt(key + ".lo")));
  return static_cast<int64_t>((hi << 32) | lo);
}

// Splits the bit pattern, so negative values survive as well. For example, 5000000000 is stored as
// hi 1 and lo 705032704. Both halves must be written together, or Get64 would join parts of two
// different values.
void LocalGameServices::Set64(const std::string& key, int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  store_->SetInt(key + ".hi", static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
  store_->SetInt(key + ".lo", static_cast<int32_t>(static_cast<uint32_t>(bits)));
}

// The function runs after the caller has returned, so it must own what it captures; a string_view
// argument must not be captured as it is.
void LocalGameServices::Answer(std::function<void()> answer) {
  answers_.push_back(std::move(answer));
}

void LocalGameServices::Pump() {
  // Only what was asked before this Pump: an answer that asks again hears back next time.
  for (size_t n = answers_.size(); n > 0 && !answers_.empty(); --n) {
    // Taken off the queue before it runs, since the answer may append to the queue. With three
    // answers queued and the first one asking again, three run and one stays. The emptiness test
    // in the loop covers an answer that calls Pump itself.
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    answer();
  }
}

// Cheap enough to call every frame: the store is flushed only when it reports a change or a
// pending sync.
void LocalGameServices::Save() {
  if (store_->dirty() || store_->syncPending()) store_->Flush();
}

// ---- Sign-in and profile ---------------------------------------------------------------------

bool LocalGameServices::IsSignedIn() const {
  return store_->GetInt(kSignedIn) == 1;
}

void LocalGameServices::Authenticate(SignInMode mode, std::function<void(SignInStatus)> done) {
  // Calling an empty std::function throws, so a missing callback becomes one that does nothing,
  // and the paths below need no check.
  if (!done) done = [](SignInStatus) {};
  if (IsSignedIn()) {
    Answer([done = std::move(done)] { done(SignInStatus::Success); });
    return;
  }
  if (mode == SignInMode::NoPrompt) {
    Answer([done = std::move(done)] { done(SignInStatus::UiSignInRequired); });
    return;
  }
  // One question answers every sign-in asked while it is up.
  waitingSignIns_.push_back(std::move(done));
  // Nothing is queued here; the callback stays in the waiting list until AnswerSignIn moves it to
  // the answer queue.
  signInAsked_ = true;
}

void LocalGameServices::AnswerSignIn(bool signIn) {
  // Without an open question the answer is ignored, so a second click can't change the sign-in
  // state.
  if (!signInAsked_) return;
  signInAsked_ = false;
  if (signIn) {
    store_->SetInt(kSignedIn, 1);
    // Zero stands for "never set", so the creation time is written at the first sign-in and
    // survives signing out and in again.
    if (Get64(kCreatedAt) == 0) Set64(kCreatedAt, nowMs_());
    store_->SyncSoon();
    Log::Info("Game services: signed in as " + catalogue_.playerName);
  } else {
    Log::Info("Game services: sign-in canceled");
  }
  const SignInStatus status = signIn ? SignInStatus::Success : SignInStatus::Canceled;
  // The list is emptied as it is handed over, so a later question starts with no old callbacks.
  for (auto& done : std::exchange(waitingSignIns_, {}))
    Answer([done = std::move(done), status] { done(status); });
}

std::optional<PlayerProfile> LocalGameServices::LocalPlayer() const {
  if (!IsSignedIn()) return std::nullopt;
  return PlayerProfile{
      .id = "local", .displayName = catalogue_.playerName, .createdAtMs = Get64(kCreatedAt)};
}

// Clears only the flag; achievements and scores stay stored and show again after the next sign-in.
void LocalGameServices::SignOut() {
  store_->SetInt(kSignedIn, 0);
  store_->SyncSoon();
}

void LocalGameServices::DeleteLocalData() {
  // This also removes the signed-in flag, which is an entry of the same store. Canceling the
  // question afterwards writes no new record, so the store stays empty.
  store_->DeleteAll();
  viewRequest_.reset();
  if (signInAsked_) AnswerSignIn(false);
}

// ---- Achievements ----------------------------------------------------------------------------

const LocalAchievement* LocalGameServices::FindAchievement(std::string_view id) const {
  // The returned pointer leads into the catalogue, which isn't changed after construction. A miss
  // is logged here, so callers need no message of their own.
  for (const auto& a : catalogue_.achievements)
    if (a.id == id) return &a;
  if (!id.empty())
    Log::Info("Game services: no achievement '" + std::string(id) + "' in this account");
  else
    Log::Info("Game services: an achievement report without an id was refused");
  return nullptr;
}

// Steps are capped at the current target because the configuration may have lowered it since they
// were saved: 80 saved steps against a target of 50 show as 50. For a target of 0 the cap gives 0.
AchievementState LocalGameServices::StateOf(const LocalAchievement& achievement) const {
  const bool unlocked = store_->GetInt(AchievementKey(achievement.id, "unlocked")) == 1;
  return {.id = achievement.id,
          .title = achievement.title,
          .description = achievement.description,
          .incremental = achievement.target > 0,
          .currentSteps =
              std::min(store_->GetInt(AchievementKey(achievement.id, "steps")), achievement.target),
          .totalSteps = achievement.target,
          .unlocked = unlocked,
          .unlockedAtMs = unlocked ? Get64(AchievementKey(achievement.id, "at")) : 0};
}

void LocalGameServices::Unlock(const LocalAchievement& achievement) {
  // A repeated unlock stops here, which keeps the time of the first one.
  if (store_->GetInt(AchievementKey(achievement.id, "unlocked")) == 1) return;
  store_->SetInt(AchievementKey(achievement.id, "unlocked"), 1);
  Set64(AchievementKey(achievement.id, "at"), nowMs_());
  // An unlock can come from a report of 100 percent with few steps counted, so the steps are
  // filled up to agree with it.
  if (achievement.target > 0)
    store_->SetInt(AchievementKey(achievement.id, "steps"), achievement.target);
  store_->SyncSoon();
  Log::Info("Game services: achievement unlocked: " + achievement.title);
}

void LocalGameServices::ReportProgress(std::string_view achievementId, double progress) {
  if (!IsSignedIn()) return;  // dropped, as the interface promises
  const LocalAchievement* achievement = FindAchievement(achievementId);
  // Written as a negation so that NaN is refused along with zero and negative progress.
  if (!achievement || !(progress > 0)) return;
  if (progress >= 100) return Unlock(*achievement);
  // Partial progress means something only for an incremental achievement, and never goes back.
  if (achievement->target == 0) return;
  // Converts a percentage to whole steps, rounding down: a target of 30 at 50 percent gives 15,
  // and a target of 3 at 50 percent gives 1. The result shares its entry with
  // IncrementAchievement.
  const auto steps =
      static_cast<int32_t>(std::floor(static_cast<double>(achievement->target) * progress / 100));
  const std::string key = AchievementKey(achievement->id, "steps");
  if (steps > store_->GetInt(key)) store_->SetInt(key, steps);
}

void LocalGameServices::IncrementAchievement(std::string_view achievementId, int32_t steps,
                                             std::function<void(bool)> done) {
  if (!done) done = [](bool) {};
  // While signed out the lookup is skipped, so the refusal leaves no misleading "no achievement"
  // line in the log.
  const LocalAchievement* achievement = IsSignedIn() ? FindAchievement(achievementId) : nullptr;
  // Zero steps are accepted and answered with true; only negative ones are refused.
  if (!achievement || achievement->target == 0 || steps < 0) {
    if (achievement && achievement->target == 0)
      Log::Info("Game services: '" + achievement->id + "' is not an incremental achievement");
    Answer([done = std::move(done)] { done(false); });
    return;
  }
  const std::string key = AchievementKey(achievement->id, "steps");
  // Saturates at the target: the rest of a big increment has nowhere to go.
  const int64_t total =
      std::min<int64_t>(int64_t{store_->GetInt(key)} + steps, achievement->target);
  store_->SetInt(key, static_cast<int32_t>(total));
  // Further increments after the unlock reach this call too; Unlock ignores them.
  if (total >= achievement->target) Unlock(*achievement);
  Answer([done = std::move(done)] { done(true); });
}

std::vector<AchievementState> LocalGameServices::Achievements() const {
  std::vector<AchievementState> out;
  out.reserve(catalogue_.achievements.size());
  for (const auto& achievement : catalogue_.achievements) out.push_back(StateOf(achievement));
  return out;
}

void LocalGameServices::LoadAchievements(
    std::function<void(bool, std::vector<AchievementState>)> done) {
  if (!done) return;
  // Both the sign-in state and the list are captured now, so a report made between this call and
  // the next Pump doesn't show in the answer.
  const bool ok = IsSignedIn();
  Answer([done = std::move(done), ok,
          list = ok ? Achievements() : std::vector<AchievementState>{}] { done(ok, list); });
}

// ---- Leaderboards ----------------------------------------------------------------------------

const LocalBoard* LocalGameServices::FindBoard(std::string_view id) const {
  for (const auto& b : catalogue_.boards)
    if (b.id == id) return &b;
  if (!id.empty())
    Log::Info("Game services: no leaderboard '" + std::string(id) + "' in this account");
  else
    Log::Info("Game services: a leaderboard request without an id was refused");
  return nullptr;
}

// Strict on purpose: an equal score is not better, so ReportScore keeps the time at which the best
// was first reached.
bool LocalGameServices::Better(const LocalBoard& board, int64_t a, int64_t b) const {
  return board.lowerIsBetter ? a < b : a > b;
}

void LocalGameServices::ReportScore(int64_t score, std::string_view leaderboardId,
                                    std::function<void(bool)> done) {
  if (!done) done = [](bool) {};
  const LocalBoard* board = IsSignedIn() ? FindBoard(leaderboardId) : nullptr;
  if (!board) {
    Answer([done = std::move(done)] { done(false); });
    return;
  }
  // Read once, so the ring entry and the best record of one submission carry the same time.
  const int64_t now = nowMs_();
  const std::string countKey = BoardKey(board->id, "n");
  const int32_t posted = store_->GetInt(countKey);
  // The slot wraps around: submission counts 0 to 99 fill slots 0 to 99, and count 100 overwrites
  // slot 0, the oldest.
  const std::string slot = std::to_string(posted % kKeptSubmissions);
  Set64(BoardKey(board->id, "s" + slot), score);
  Set64(BoardKey(board->id, "t" + slot), now);
  // Past a full ring the count only has to tell the next slot: it stays below twice the ring.
  const int32_t next = posted + 1;
  // At 200 the count drops back to 100: both give slot 0 next, and both still tell Board that the
  // ring is full.
  store_->SetInt(countKey, next >= 2 * kKeptSubmissions ? next - kKeptSubmissions : next);
  // A separate flag marks that a best exists, because 0 can be a real score and can't stand for
  // "none".
  const bool hasBest = store_->GetInt(BoardKey(board->id, "has")) == 1;
  if (!hasBest || Better(*board, score, Get64(BoardKey(board->id, "best")))) {
    store_->SetInt(BoardKey(board->id, "has"), 1);
    Set64(BoardKey(board->id, "best"), score);
    Set64(BoardKey(board->id, "bestAt"), now);
  }
  Answer([done = std::move(done)] { done(true); });
}

// Doesn't check the sign-in itself; LoadScores and ShowLeaderboardUI do that before they use a
// board.
std::optional<LeaderboardState> LocalGameServices::Board(std::string_view leaderboardId) const {
  const LocalBoard* board = FindBoard(leaderboardId);
  if (!board) return std::nullopt;
  LeaderboardState out{.id = board->id,
                       .title = board->title,
                       .format = board->format,
                       .lowerIsBetter = board->lowerIsBetter,
                       .scores = {}};
  // Each distinct score once, with the moment it was first posted.
  std::map<int64_t, int64_t> firstPosted;
  // A score of 500 posted at times 10 and 30 becomes one row dated 10. Merging is also what keeps
  // the best from showing twice while it is still in the ring.
  const auto note = [&firstPosted](int64_t score, int64_t at) {
    auto [it, fresh] = firstPosted.emplace(score, at);
    if (!fresh) it->second = std::min(it->second, at);
  };
  // Added separately because the ring may have overwritten the best long ago.
  if (store_->GetInt(BoardKey(board->id, "has")) == 1)
    note(Get64(BoardKey(board->id, "best")), Get64(BoardKey(board->id, "bestAt")));
  // Below 100 only the first n slots have been written; from 100 to 199 all of them have.
  const int32_t kept = std::min(store_->GetInt(BoardKey(board->id, "n")), kKeptSubmissions);
  for (int i = 0; i < kept; ++i) {
    const std::string slot = std::to_string(i);
    note(Get64(BoardKey(board->id, "s" + slot)), Get64(BoardKey(board->id, "t" + slot)));
  }
  for (const auto& [score, at] : firstPosted)
    out.scores.push_back({.score = score, .postedAtMs = at, .playerName = catalogue_.playerName});
  // The map yields ascending scores, which suits only boards where lower is better. Scores are
  // distinct by now, so there are no ties to settle.
  std::ranges::sort(out.scores, [&](const LeaderboardScore& a, const LeaderboardScore& b) {
    return Better(*board, a.score, b.score);
  });
  // Cut only after sorting, so the rows that go are the worst ones.
  if (out.scores.size() > kViewRows) out.scores.resize(kViewRows);
  for (size_t i = 0; i < out.scores.size(); ++i) out.scores[i].rank = static_cast<int>(i) + 1;
  return out;
}

void LocalGameServices::LoadScores(std::string_view leaderboardId,
                                   std::function<void(bool, LeaderboardState)> done) {
  if (!done) return;
  std::optional<LeaderboardState> board =
      IsSignedIn() ? Board(leaderboardId) : std::optional<LeaderboardState>{};
  // Signed out and unknown board look the same to the caller: false with an empty state.
  Answer([done = std::move(done), board = std::move(board)] {
    done(board.has_value(), board.value_or(LeaderboardState{}));
  });
}

// ---- Views -----------------------------------------------------------------------------------

void LocalGameServices::ShowLeaderboardUI(std::string_view leaderboardId) {
  if (!IsSignedIn()) {
    Log::Info("Game services: not signed in, no leaderboard view");
    return;
  }
  // An unknown board leaves an earlier, still untaken request in place; a known one replaces it.
  if (FindBoard(leaderboardId))
    viewRequest_ = ViewRequest{.leaderboardId = std::string(leaderboardId)};
}

void LocalGameServices::ShowAchievementsUI() {
  if (!IsSignedIn()) {
    Log::Info("Game services: not signed in, no achievements view");
    return;
  }
  // Replaces a board request that hasn't been taken yet, so only the latest view opens.
  viewRequest_ = ViewRequest{.achievements = true, .leaderboardId = {}};
}

}  // namespace sky
