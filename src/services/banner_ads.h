#pragma once
// BannerAds: a banner at the bottom centre of the screen that carries it. From its first frame
// it starts the video service and asks once a frame whether the banner's placement is ready;
// when it is, it places the banner at the bottom centre and shows it. The banner goes when the
// screen does.
//
// Like every other ad, the banner waits for the player's age answer: it shows only once the
// player has said they are 13 or older.

#include <string>

#include "engine/object.h"

namespace sky {

class BannerAds : public Behaviour {
 public:
  std::string gameID;  // "VideoAdsGameId" of the configuration
  std::string placementID = "Banner";
  bool TestMode = true;

  void Start() override;
  void OnDestroy() override;

  bool shown() const { return shown_; }
  // Frames the routine has asked so far.
  int asked() const { return asked_; }

 private:
  Routine ShowBannerWhenReady();
  bool shown_ = false;
  int asked_ = 0;
};

}  // namespace sky
