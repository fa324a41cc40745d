/*
 * Looks up the ad services by component type on each call, keeping no pointer between calls, and
 * names show results as text.
 */
#include "core/rewarded_ads.h"
#include "core/video_ads.h"
#include "engine/scene.h"

namespace sky {

RewardedAdService* FindRewardedAdService(const Scene& scene) {
  return scene.FindObjectOfType<RewardedAdService>(true);
}

VideoAdService* FindVideoAdService(const Scene& scene) {
  return scene.FindObjectOfType<VideoAdService>(true);
}

std::string_view ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  // Reached only by a value outside the enumerators handled above.
  return "unknown";
}

}  // namespace sky
