/*
 * Simulates a rewarded-ad service and a video-and-banner service in one scene component, with
 * timed loads, a drawn ad page and outcomes that can be forced. Loads wait for a due time, the ad
 * on show lives in playing_, and Update moves both forward. Listeners are not called directly:
 * events are queued by Post and delivered at the end of Update, so a caller does not hear back
 * from inside its own call. Rewarded ads and video placements share playing_ and the forced
 * outcomes, so one can block the other or use up its forced result.
 */
#include "platform/test_ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/game_config.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

// Above every screen and the pause menu; under the save notice, which must stay readable.
constexpr int kSortOrder = 900;
// More events than this in one delivery means handlers keep answering each other.
constexpr int kMaxDeliveryRounds = 64;

constexpr UiColor kPageColor = UiColor::Hex(0x0B0920);
constexpr UiColor kDarkText = UiColor::Hex(0x1E1B3A);

struct OutcomeName {
  TestAdOutcome outcome;
  std::string_view name;
};
// Read in both directions, by TestAdOutcomeFromName and TestAdOutcomeName. An outcome without a
// row here cannot be driven by name and prints as "unknown". RunTestAdHook spells the same names
// again in its message, so a new row needs a change there too.
constexpr OutcomeName kOutcomeNames[] = {
    {TestAdOutcome::Finished, "finished"},
    {TestAdOutcome::Skipped, "skipped"},
    {TestAdOutcome::FailedToLoad, "failed-to-load"},
    {TestAdOutcome::FailedToShow, "failed-to-show"},
    {TestAdOutcome::NoFill, "no-fill"},
};

Text& Label(Scene& scene, Transform* parent, const std::string& name, RectDef rect, TextDef def) {
  return CreateUiObject(scene, name, parent, rect).AddComponent<Text>(std::move(def));
}

// The caption is a child object filling the button. RefreshPage finds the skip button's caption
// through that child and rewrites it.
Button& PageButton(Scene& scene, Transform* parent, const std::string& name, RectDef rect,
                   const std::string& label, bool accent) {
  GameObject& b = CreateUiObject(scene, name, parent, rect);
  b.AddComponent<Image>(ImageDef{.color = accent ? UiPalette::kAccent : UiPalette::kControl,
                                 .look = ImageLook::Rounded,
                                 .cornerRadius = 40});
  Label(scene, &b.transform(), "Label", RectDef::Fill(),
        {.text = label,
         .fontSize = 52,
         .color = accent ? kDarkText : UiPalette::kText,
         .bold = true});
  return b.AddComponent<Button>();
}

// A pill that says TEST AD, so nobody takes the page or the banner for a real advertisement.
void TestBadge(Scene& scene, Transform* parent, RectDef rect, float fontSize) {
  GameObject& badge = CreateUiObject(scene, "TestAdBadge", parent, rect);
  // A corner radius of half the height rounds the ends completely: the page's badge is 96 high, so
  // its radius is 48.
  badge.AddComponent<Image>(ImageDef{.color = UiPalette::kAccent,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = rect.sizeDelta.y / 2,
                                     .raycastTarget = false});
  Label(scene, &badge.transform(), "Label", RectDef::Fill(),
        {.text = "TEST AD", .fontSize = fontSize, .color = kDarkText, .bold = true});
}

// Does nothing when the label no longer exists, so callers need no check of their own.
void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.Get()) t->text = text;
}

}  // namespace

// The match is exact, including case: "finished" gives an outcome, "Finished" gives nullopt.
std::optional<TestAdOutcome> TestAdOutcomeFromName(std::string_view name) {
  for (const OutcomeName& o : kOutcomeNames)
    if (o.name == name) return o.outcome;
  return std::nullopt;
}

std::string_view TestAdOutcomeName(TestAdOutcome outcome) {
  for (const OutcomeName& o : kOutcomeNames)
    if (o.outcome == outcome) return o.name;
  return "unknown";
}

TestAdSettings TestAdSettings::FromConfig(const GameConfig& config) {
  TestAdSettings s;
  // A negative, infinite or NaN number leaves the default in place, while zero is accepted. So -3
  // for testAdSeconds changes nothing, and 0 gives an ad that can be closed at once.
  const auto seconds = [&](std::string_view name, float fallback) {
    const double v = config.Number("ads", name, fallback);
    return std::isfinite(v) && v >= 0 ? static_cast<float>(v) : fallback;
  };
  s.loadSeconds = seconds("testLoadSeconds", s.loadSeconds);
  s.adSeconds = seconds("testAdSeconds", s.adSeconds);
  s.skipAfterSeconds = seconds("testSkipAfterSeconds", s.skipAfterSeconds);
  s.retrySeconds = seconds("testRetrySeconds", s.retrySeconds);
  // Takes the value of every key ending in "Placement", provided it is a non-empty string. Two
  // keys that name the same id give one entry.
  for (const auto& [name, value] : config.Section("ads")) {
    const auto* id = std::get_if<std::string>(&value);
    if (id && !id->empty() && name.ends_with("Placement") &&
        std::find(s.placements.begin(), s.placements.end(), *id) == s.placements.end())
      s.placements.push_back(*id);
  }
  return s;
}

// ---- The rewarded ad object ----

class TestAdService::Ad final : public RewardedAd, public std::enable_shared_from_this<Ad> {
 public:
  // Load accepts an ad that is New, Failed or Used. Only a Loaded one can be shown, and showing
  // makes it Used, so each further show needs a new load.
  enum class State { New, Loading, Loaded, Failed, Used };

  Ad(TestAdService& service, std::string unit) : service_(service), unit_(std::move(unit)) {}

  void LoadAd(const AdRequest&) override {
    // shared_from_this needs an ad already owned by a shared_ptr, which is how CreateAd makes it.
    // The pointer passed on keeps the ad alive while it loads, even if the game drops its own.
    if (TestAdService* s = service_.Get()) s->Load(shared_from_this());
  }
  bool IsLoaded() const override { return state == State::Loaded; }
  void Show() override {
    if (TestAdService* s = service_.Get()) s->Show(shared_from_this());
  }
  const std::string& adUnitId() const override { return unit_; }

  State state = State::New;
  // When the load completes, on the clock of Now(). Load sets it, and Update reads it while the ad
  // is in loading_.
  double due = 0;

 private:
  // Looked up on each use: once the service cannot be found, LoadAd and Show do nothing.
  Ref<TestAdService> service_;
  std::string unit_;
};

// ---- Time and delivery ----

double TestAdService::Now() const {
  return scene().time().realtimeSinceStartup();
}

// Events are delivered in the order they were posted, which Finish relies on to raise the reward
// before the close.
void TestAdService::Post(std::function<void()> event) {
  events_.push_back(std::move(event));
}

void TestAdService::RaiseToListeners(std::function<void(VideoAdListener&)> call) {
  Post([this, call = std::move(call)] {
    // The list is read at delivery, not when the event was posted, and copied because a handler
    // may add or remove listeners during the loop. A listener added by a handler misses this event
    // and hears the next one.
    const std::vector<VideoAdListener*> now = listeners_;
    for (VideoAdListener* l : now)
      // One that an earlier listener's handler removed hears nothing more.
      if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
  });
}

// ---- Rewarded ----

void TestAdService::Initialize(std::function<void()> done) {
  // Even with nothing to start up, the callback is queued, so it runs after this call has
  // returned. An empty one is dropped, since calling an empty std::function throws.
  if (done) Post(std::move(done));
}

std::shared_ptr<RewardedAd> TestAdService::CreateAd(const std::string& adUnitId) {
  return std::make_shared<Ad>(*this, adUnitId);
}

void TestAdService::Load(const std::shared_ptr<Ad>& ad) {
  // Asking again during a load, or when an ad is already there, changes nothing. That keeps an ad
  // in loading_ at most once and its due time where it was.
  if (ad->state == Ad::State::Loading || ad->state == Ad::State::Loaded) return;
  ad->state = Ad::State::Loading;
  ad->due = Now() + settings.loadSeconds;
  loading_.push_back(ad);
}

// Using the forced failure also clears it, so it hits a single load: the first to come due in
// Update, where rewarded ads are looked at before placements. No-fill and load failure differ only
// in code and message.
std::optional<AdError> TestAdService::TakeLoadFailure() {
  if (!nextLoad_) return std::nullopt;
  const TestAdOutcome o = *std::exchange(nextLoad_, std::nullopt);
  if (o == TestAdOutcome::NoFill)
    return AdError{kNoFillCode, "No fill: the test service has no ad"};
  return AdError{kLoadFailedCode, "The test ad failed to load"};
}

// The forced failure is tested first, so it is used up even when the ad was not loaded anyway. A
// refused show leaves the ad's state alone, and a loaded ad can still be shown later.
void TestAdService::Show(const std::shared_ptr<Ad>& ad) {
  std::optional<AdError> error;
  if (std::exchange(nextShowFails_, false))
    error = AdError{kShowFailedCode, "The test ad could not be shown"};
  else if (!ad->IsLoaded())
    error = AdError{kShowFailedCode, "The ad is not loaded"};
  else if (playing_)
    error = AdError{kShowFailedCode, "Another ad is showing"};
  if (error) {
    Post([ad, e = *error] { ad->OnAdFailedToShow.Raise(e); });
    return;
  }
  ad->state = Ad::State::Used;
  Open({.rewarded = ad, .placement = {}, .elapsed = 0});
  Post([ad] { ad->OnAdOpening.Raise(); });
}

// ---- Video and banner ----

void TestAdService::AddListener(VideoAdListener& listener) {
  // A listener registered twice would hear each event twice, so the second call is ignored.
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

// The list holds plain pointers, so a listener has to be removed before it is destroyed. Events
// already queued pass it by as well, because the list is consulted at delivery.
void TestAdService::RemoveListener(VideoAdListener& listener) {
  std::erase(listeners_, &listener);
}

// Creates the configured placements and starts their loads, so the settings must be in place
// before the first call. Later calls are ignored and do not restart a load.
void TestAdService::Initialize(const std::string& gameId, bool testMode) {
  if (videoInitialized_) return;
  videoInitialized_ = true;
  Log::Info("Test ads: video service started for game '" + gameId + "'" +
            (testMode ? " in test mode" : ""));
  for (const std::string& p : settings.placements) PlacementFor(p);
}

TestAdService::Placement* TestAdService::FindPlacement(std::string_view id) {
  for (Placement& p : placements_)
    if (p.id == id) return &p;
  return nullptr;
}

const TestAdService::Placement* TestAdService::FindPlacement(std::string_view id) const {
  for (const Placement& p : placements_)
    if (p.id == id) return &p;
  return nullptr;
}

// Asking again for a known id returns the same placement without restarting its load. A new one
// begins loading immediately.
TestAdService::Placement& TestAdService::PlacementFor(const std::string& id) {
  if (Placement* p = FindPlacement(id)) return *p;
  placements_.push_back({.id = id});
  StartLoading(placements_.back(), settings.loadSeconds);
  return placements_.back();
}

void TestAdService::StartLoading(Placement& p, double delay) {
  p.state = Placement::State::Loading;
  p.due = Now() + delay;
}

// Stays true while the placement's own video plays, because only Finish sends it back to loading.
// Show therefore has to test playing_ separately.
bool TestAdService::IsReady(const std::string& placementId) const {
  const Placement* p = FindPlacement(placementId);
  return videoInitialized_ && p && p->state == Placement::State::Ready;
}

void TestAdService::Show(const std::string& placementId) {
  std::string error;
  // The order decides which message is given. A forced failure is tested only after
  // initialisation, so a call made too early does not use it up.
  if (!videoInitialized_)
    error = "The video service is not initialised";
  else if (std::exchange(nextShowFails_, false))
    error = "The test video could not be shown";
  else if (!FindPlacement(placementId))
    error = "Placement '" + placementId + "' is not configured";
  else if (!IsReady(placementId))
    error = "Placement '" + placementId + "' is not ready";
  else if (playing_)
    error = "Another ad is showing";
  if (!error.empty()) {
    // A refused show raises the error and then a Failed finish, so a listener that waits only for
    // OnAdFinished still gets its answer.
    RaiseToListeners([error](VideoAdListener& l) { l.OnAdError(error); });
    RaiseToListeners(
        [placementId](VideoAdListener& l) { l.OnAdFinished(placementId, ShowResult::Failed); });
    return;
  }
  Open({.rewarded = nullptr, .placement = placementId, .elapsed = 0});
  RaiseToListeners([placementId](VideoAdListener& l) { l.OnAdStarted(placementId); });
}

// Only remembered here: a banner already on screen moves at the next ShowBanner.
void TestAdService::SetBannerPosition(BannerPosition position) {
  bannerPosition_ = position;
}

void TestAdService::ShowBanner(const std::string& placementId) {
  GameObject* b = banner.Get();
  if (!b) return;
  bannerPlacement_ = placementId;
  if (auto* rt = b->GetComponent<RectTransform>()) {
    const bool top = bannerPosition_ == BannerPosition::TopCenter;
    // Anchor and pivot are the same point, so the strip extends inwards from its edge: (0.5, 1)
    // hangs from the top centre and (0.5, 0) stands on the bottom centre.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, top ? 1.f : 0.f};
  }
  SetText(bannerLabel, "Test banner  \u00b7  placement \"" + placementId + "\"");
  b->SetActive(true);
}

void TestAdService::HideBanner() {
  if (GameObject* b = banner.Get()) b->SetActive(false);
}

bool TestAdService::bannerShown() const {
  const GameObject* b = banner.Get();
  return b && b->activeSelf();
}

// ---- The page ----

void TestAdService::Open(Playing playing) {
  playing_ = std::move(playing);
  if (GameObject* p = page.Get()) p->SetActive(true);
  RefreshPage();
}

// Never negative: with adSeconds at 5, an elapsed 3.2 leaves 1.8 and an elapsed 6 leaves 0. It is
// also 0 when nothing plays, which is why Close tests playing_ too.
float TestAdService::secondsLeft() const {
  return playing_ ? std::max(0.f, settings.adSeconds - playing_->elapsed) : 0.f;
}

// Acts only between skipAfterSeconds and the ad's end. With 2 and 5 seconds, a press at 1.9 does
// nothing, one at 3 skips, and from 5 on only Close works. A skip time as long as the ad or longer
// rules out skipping.
void TestAdService::Skip() {
  if (playing_ && secondsLeft() > 0 && playing_->elapsed >= settings.skipAfterSeconds)
    Finish(End::Skipped);
}

void TestAdService::Close() {
  if (playing_ && secondsLeft() <= 0) Finish(End::Watched);
}

void TestAdService::Finish(End end) {
  if (!playing_) return;
  // The ad leaves playing_ before its closing events are delivered, so a handler of those events
  // can show the next ad at once.
  const Playing was = std::move(*playing_);
  playing_.reset();
  if (GameObject* p = page.Get()) p->SetActive(false);
  if (was.rewarded) {
    const std::shared_ptr<Ad> ad = was.rewarded;
    // Only a watched ad queues the reward, ahead of the close. A skipped one raises OnAdClosed
    // alone.
    if (end == End::Watched)
      Post([ad] { ad->OnUserEarnedReward.Raise(AdReward{.type = "Reward", .amount = 1}); });
    Post([ad] { ad->OnAdClosed.Raise(); });
    return;
  }
  const std::string placement = was.placement;
  const ShowResult result = end == End::Watched ? ShowResult::Finished : ShowResult::Skipped;
  RaiseToListeners([placement, result](VideoAdListener& l) { l.OnAdFinished(placement, result); });
  // The placement goes back to loading as soon as its video ends, and IsReady is false until that
  // load has completed.
  if (Placement* p = FindPlacement(placement)) StartLoading(*p, settings.loadSeconds);
}

void TestAdService::RefreshPage() {
  if (!playing_) return;
  const bool rewarded = static_cast<bool>(playing_->rewarded);
  const float left = secondsLeft();
  // Rounded up so that 0 appears only when the ad is over: 1.8 seconds left reads 2, and 0.2 still
  // reads 1.
  const int whole = static_cast<int>(std::ceil(left));
  SetText(kindLabel, rewarded ? "Rewarded video: watch it to the end for your reward"
                              : "Video ad for placement \"" + playing_->placement + "\"");
  SetText(countdown, std::to_string(whole));
  if (left > 0)
    SetText(countdownCaption, (rewarded ? "Reward in " : "Ends in ") + std::to_string(whole) +
                                  (whole == 1 ? " second" : " seconds"));
  else
    SetText(countdownCaption, rewarded ? "Done: close the ad for your reward" : "The ad is over");
  // The share already played: with 1.8 of 5 seconds left, 1 - 0.36 = 0.64. A zero-length ad counts
  // as full, which avoids dividing by zero.
  if (RectTransform* fill = progressFill.Get())
    fill->anchorMax.x = settings.adSeconds > 0 ? 1 - left / settings.adSeconds : 1;

  // Both buttons occupy the same place on the page, so one shows while time is left and the other
  // once it has run out.
  Button* skip = skipButton.Get();
  Button* close = closeButton.Get();
  if (skip) {
    skip->gameObject().SetActive(left > 0);
    // During the wait the button is visible but dimmed and counts down. A press then has no
    // effect, since Skip checks the time itself.
    const float wait = settings.skipAfterSeconds - playing_->elapsed;
    std::string label = "Skip";
    if (wait > 0)
      label = "Skip in " + std::to_string(static_cast<int>(std::ceil(wait)));
    else if (rewarded)
      label = "Skip, no reward";
    if (Text* t = skip->GetComponentInChildren<Text>(true)) {
      t->text = label;
      t->color = wait > 0 ? UiPalette::kTextDim : UiPalette::kText;
    }
  }
  if (close) close->gameObject().SetActive(left <= 0);
  // The menu keys press what is offered: Escape and the east button skip or close with it.
  if (FocusScope* scope = page.Get() ? page->GetComponent<FocusScope>() : nullptr) {
    Button* offered = left > 0 ? skip : close;
    scope->firstSelected = offered;
    scope->cancelButton = offered;
  }
}

// ---- The pump ----

void TestAdService::Update() {
  const double now = Now();
  // Erasing moves the next ad into slot i, so i advances only past an ad that stays. The local
  // shared pointer keeps the ad usable after its slot is gone.
  for (size_t i = 0; i < loading_.size();) {
    const std::shared_ptr<Ad> ad = loading_[i];
    if (ad->due > now) {
      ++i;
      continue;
    }
    loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
    std::optional<AdError> error = TakeLoadFailure();
    if (!error && ad->adUnitId().empty()) error = AdError{kLoadFailedCode, "No ad unit id"};
    if (error) {
      ad->state = Ad::State::Failed;
      Post([ad, e = *error] { ad->OnAdFailedToLoad.Raise(e); });
    } else {
      ad->state = Ad::State::Loaded;
      Post([ad] { ad->OnAdLoaded.Raise(); });
    }
  }
  // A Ready placement waits to be shown. A Failed one starts a new load when its retry time comes,
  // so its next result takes at least retrySeconds plus loadSeconds.
  for (Placement& p : placements_) {
    if (p.due > now || p.state == Placement::State::Ready) continue;
    if (p.state == Placement::State::Failed) {
      StartLoading(p, settings.loadSeconds);
      continue;
    }
    if (const std::optional<AdError> error = TakeLoadFailure()) {
      p.state = Placement::State::Failed;
      p.due = now + settings.retrySeconds;
      const std::string message = "Placement '" + p.id + "': " + error->message;
      RaiseToListeners([message](VideoAdListener& l) { l.OnAdError(message); });
    } else {
      p.state = Placement::State::Ready;
      RaiseToListeners([id = p.id](VideoAdListener& l) { l.OnAdReady(id); });
    }
  }
  if (playing_) {
    playing_->elapsed += scene().time().unscaledDeltaTime();
    // A forced end ignores the countdown and applies at the first Update after the ad opens. The
    // opening event was queued earlier, so listeners still hear the start before the end.
    if (nextEnd_) Finish(*std::exchange(nextEnd_, std::nullopt));
  }
  RefreshPage();

  for (int round = 0; round < kMaxDeliveryRounds && !events_.empty(); ++round) {
    // The batch is moved out first because handlers may post while it runs, which would change the
    // vector being walked. Their events form the next round of this same loop, and whatever is
    // left after the last round waits for the next Update.
    const std::vector<std::function<void()>> now = std::exchange(events_, {});
    for (const auto& event : now) event();
  }
}

// Queued video events hold a plain pointer to this service, and the listeners are plain pointers
// too, so both are dropped here.
void TestAdService::OnDestroy() {
  events_.clear();
  listeners_.clear();
  loading_.clear();
}

// ---- Driving ----

void TestAdService::Drive(TestAdOutcome outcome) {
  switch (outcome) {
    case TestAdOutcome::Finished:
    case TestAdOutcome::Skipped: {
      const End end = outcome == TestAdOutcome::Finished ? End::Watched : End::Skipped;
      if (playing_)
        Finish(end);
      else
        nextEnd_ = end;
      break;
    }
    case TestAdOutcome::FailedToLoad:
    case TestAdOutcome::NoFill:
      nextLoad_ = outcome;
      break;
    case TestAdOutcome::FailedToShow:
      nextShowFails_ = true;
      break;
  }
}

// Writes whyNot only when it returns false. True means the outcome was handed to the service, not
// that an ad has already ended or failed.
bool RunTestAdHook(Scene& scene, std::string_view args, std::string& whyNot) {
  const auto outcome = TestAdOutcomeFromName(args);
  if (!outcome) {
    whyNot = "unknown ad outcome '" + std::string(args) +
             "' (finished, skipped, failed-to-load, failed-to-show or no-fill)";
    return false;
  }
  TestAdService* service = scene.FindObjectOfType<TestAdService>(true);
  if (!service) {
    whyNot = "no test ad service is running (assets/config.json: services.ads is not \"test\")";
    return false;
  }
  service->Drive(*outcome);
  return true;
}

// ---- Building ----

TestAdService& CreateTestAdService(Scene& scene, TestAdSettings settings) {
  GameObject& root = scene.CreateObject("TestAds");
  root.AddComponent<Canvas>(CanvasDef{.sortOrder = kSortOrder});
  // Keeps the service, its page and its queued events across scene changes.
  scene.DontDestroyOnLoad(root);
  auto& service = root.AddComponent<TestAdService>();
  service.settings = std::move(settings);
  Transform* r = &root.transform();

  // The banner: a strip at the bottom centre that lets touches through to the screen.
  GameObject& banner =
      CreateUiObject(scene, "TestBanner", r, RectDef::Place({0.5f, 0}, {0, 0}, {960, 120}));
  banner.AddComponent<Image>(ImageDef{.color = UiColor::Hex(0xF3F1FF),
                                      .look = ImageLook::Rounded,
                                      .cornerRadius = 18,
                                      .outlineWidth = 4,
                                      .outlineColor = UiPalette::kAccent,
                                      .raycastTarget = false});
  TestBadge(scene, &banner.transform(), RectDef::Place({0, 0.5f}, {20, 0}, {190, 64}), 34);
  service.bannerLabel = Label(scene, &banner.transform(), "TestBannerLabel",
                              RectDef::Place({0, 0.5f}, {230, 0}, {710, 100}),
                              {.text = "Test banner",
                               .fontSize = 34,
                               .color = kDarkText,
                               .alignment = TextAnchor::MiddleLeft,
                               .bold = true});
  banner.SetActive(false);
  service.banner = banner;

  // The page of a shown ad: opaque, over everything, taking every touch and menu key.
  GameObject& page = CreateUiObject(scene, "TestAd", r, RectDef::Fill());
  page.AddComponent<Image>(ImageDef{.color = kPageColor});
  Transform* p = &page.transform();
  TestBadge(scene, p, RectDef::Place({0, 1}, {50, -40}, {300, 96}), 52);
  Label(scene, p, "TestAdTitle", RectDef::Place({0.5f, 1}, {0, -170}, {1500, 130}),
        {.text = "This is a test ad", .fontSize = 96, .bold = true});
  // This label, the countdown and its caption get no text here, because RefreshPage fills them in
  // when an ad opens.
  service.kindLabel =
      Label(scene, p, "TestAdKind", RectDef::Place({0.5f, 1}, {0, -290}, {1500, 70}),
            {.fontSize = 46, .color = UiPalette::kAccent});
  Label(scene, p, "TestAdNote", RectDef::Place({0.5f, 1}, {0, -370}, {1500, 70}),
        {.text = "Shown by the game's test-mode ad service. No real advertisement plays.",
         .fontSize = 38,
         .color = UiPalette::kTextDim});

  GameObject& dial =
      CreateUiObject(scene, "TestAdDial", p, RectDef::Place({0.5f, 0.5f}, {0, -60}, {230, 230}));
  dial.AddComponent<Image>(ImageDef{.color = UiPalette::kControl,
                                    .look = ImageLook::Circle,
                                    .outlineWidth = 8,
                                    .outlineColor = UiPalette::kAccent,
                                    .raycastTarget = false});
  service.countdown = Label(scene, &dial.transform(), "TestAdCountdown", RectDef::Fill(),
                            {.fontSize = 120, .bold = true});
  service.countdownCaption =
      Label(scene, p, "TestAdCaption", RectDef::Place({0.5f, 0.5f}, {0, -230}, {1200, 70}),
            {.fontSize = 48, .bold = true});
  GameObject& track =
      CreateUiObject(scene, "TestAdProgress", p, RectDef::Place({0.5f, 0}, {0, 215}, {1200, 24}));
  track.AddComponent<Image>(ImageDef{.color = UiPalette::kTrack,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 12,
                                     .raycastTarget = false});
  // Both anchors start at x = 0, so the bar has no width. RefreshPage moves only anchorMax.x: at
  // 0.64 the bar covers 768 of the track's 1200 units.
  GameObject& fill = CreateUiObject(scene, "Fill", &track.transform(),
                                    RectDef{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {}});
  fill.AddComponent<Image>(ImageDef{.color = UiPalette::kAccent,
                                    .look = ImageLook::Rounded,
                                    .cornerRadius = 12,
                                    .raycastTarget = false});
  service.progressFill = fill.GetComponent<RectTransform>();

  Button& skip = PageButton(scene, p, "TestAdSkip", RectDef::Place({1, 0}, {-60, 50}, {560, 130}),
                            "Skip", false);
  // The handler holds a Ref and tests it on each click, so a click that comes after the service is
  // gone does nothing.
  skip.onClick.AddListener([s = Ref<TestAdService>(service)] {
    if (s) s->Skip();
  });
  // Has the same rectangle as the skip button, so it starts out inactive and RefreshPage swaps the
  // two when the countdown ends.
  Button& close = PageButton(scene, p, "TestAdClose", RectDef::Place({1, 0}, {-60, 50}, {560, 130}),
                             "Close", true);
  close.onClick.AddListener([s = Ref<TestAdService>(service)] {
    if (s) s->Close();
  });
  close.gameObject().SetActive(false);
  service.skipButton = skip;
  service.closeButton = close;
  FocusScope& scope = page.AddComponent<FocusScope>();
  scope.firstSelected = skip;
  scope.cancelButton = skip;
  page.SetActive(false);
  service.page = page;
  return service;
}

}  // namespace sky
