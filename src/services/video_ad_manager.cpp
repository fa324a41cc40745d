/*
 * Ties a manager to the scene's video service and decides what a show request leads to. Start
 * registers the listener and remembers the service, and OnDestroy undoes that registration.
 * ShowThroughAgeGate looks up the service and the stored age answer afresh at each request.
 */
#include "services/video_ad_manager.h"

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "services/years_checker.h"

namespace sky {

void VideoAdManager::Start() {
  VideoAdService* service = FindVideoAdService(scene());
  if (!service) {
    ReportMissingOnce(*this, "VideoAdService", "Ads: no video-ad service is bound");
    return;
  }
  // Registering comes before Initialize, so events raised while the service initializes can
  // already reach this manager.
  service->AddListener(*this);
  listeningTo_ = service;
  // For a service that is not a component the handle stays unset, and OnDestroy then treats the
  // service as still there.
  if (auto* component = dynamic_cast<Component*>(service)) serviceComponent_ = component;
  service->Initialize(gameId, true);
}

void VideoAdManager::OnDestroy() {
  if (!listeningTo_) return;
  // A service on a component that has gone already dropped its listeners.
  const bool gone = serviceComponent_.handle().IsValid() && !serviceComponent_.Get();
  if (!gone) listeningTo_->RemoveListener(*this);
  listeningTo_ = nullptr;
}

VideoAdManager::Gate VideoAdManager::ShowThroughAgeGate(const std::string& placement) {
  const int over13 = prefkeys::kOver13.Get(scene().prefs());
  if (over13 == YearsChecker::kOver13) {
    if (VideoAdService* service = FindVideoAdService(scene()))
      service->Show(placement);
    else
      ReportMissingOnce(*this, "VideoAdService", "Ads: no video-ad service is bound");
    return Gate::Shown;
  }
  YearsChecker* gate = AskForAgeScript.Get();
  if (!gate) gate = scene().FindObjectOfType<YearsChecker>();
  // Any value other than 1 or 2 counts as unanswered: 2 gives Explained, 0 gives Asked.
  const Gate branch = over13 == YearsChecker::kUnder13 ? Gate::Explained : Gate::Asked;
  if (!gate)
    ReportMissingOnce(*this, "AskForAgeScript", "Ads: this screen has no age gate");
  else if (branch == Gate::Explained)
    gate->OpenErklärung();
  else
    gate->OpenAsk();
  return branch;
}

}  // namespace sky
