#pragma once
// The ad pieces of the screens: the ad services bound from the configuration, the run's
// rewarded-ad manager, the age gate's two panels, the binding of a screen's ad button to the
// rewarded or the video service, and the developer hooks of input scripts.
//
// The configuration's "ads" section says which service each screen's button uses
// ("shopButton", "levelCompleteButton", "mapButton": "rewarded" or "video") and names the video
// placements ("shopPlacement", "levelCompletePlacement", "mapPlacement", "bannerPlacement").

#include <string>
#include <string_view>

namespace sky {

class Animator;
class Button;
class Scene;
class Transform;
class YearsChecker;

// Binds the ad services that "services.ads" names ("test": the test-mode services) and makes the
// rewarded-ad manager, each once, on objects that survive scene changes.
void CreateAdServices(Scene& scene);

// The age gate of a screen: its question and explanation panels (hidden) under `parent`, drawn
// over what `parent` already holds.
YearsChecker& AddAgeGate(Scene& scene, Transform* parent);

enum class AdScreen { Shop, LevelComplete, Map };

// Binds a screen's ad button to the service the configuration chooses for the screen: the
// rewarded ad (through an AdsHelper, which shakes `shake` with "zitter" when no ad is ready) or
// the screen's video manager with its placement.
void BindAdButton(Scene& scene, AdScreen screen, Button& button, Animator* shake,
                  YearsChecker& gate);

// A banner at the bottom centre while the screen lives.
void AddBanner(Scene& scene);

// `hook NAME ARGS` of input scripts: "ads" drives the test ad service (finished, skipped,
// failed-to-load, failed-to-show, no-fill).
bool RunDeveloperHook(Scene& scene, std::string_view name, std::string_view args,
                      std::string& whyNot);

}  // namespace sky
