#pragma once
// DisplaySettings: the desktop's display and sound as the player left them, for the whole run.
// It lives across scene changes (one per run, made with the other long-lived objects) and:
// - at start applies the stored display mode (fullscreen or a window of the stored size, vsync)
//   and the stored music and effects volumes (the pause menu's keys and decibels);
// - every frame applies a stored mode that changed (the settings screen only writes the store)
//   and stores what the player did to the window itself (resized it, pressed F11), so the next
//   run opens the same way.
// Without a display (bare test scenes) it only applies the volumes.

#include "engine/display.h"
#include "engine/object.h"

namespace sky {

class PreferenceStore;
class Scene;

class DisplaySettings : public Behaviour {
 public:
  // The stored mode; a size never stored reads as `fallback`'s.
  static DisplayMode Stored(const PreferenceStore& prefs, const DisplayMode& fallback);
  static void Store(PreferenceStore& prefs, const DisplayMode& mode);
  // Sets the game mixer's two levels from the stored slider values.
  static void ApplyStoredVolumes(const PreferenceStore& prefs);

  void Start() override;
  void Update() override;

 private:
  DisplayMode applied_;   // what the store asked for last, as applied
  DisplayMode lastSeen_;  // the display as it was last frame
};

DisplaySettings& CreateDisplaySettings(Scene& scene);

}  // namespace sky
