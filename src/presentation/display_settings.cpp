/*
 * Keeps the display and the stored display mode in agreement in both directions, and sets the
 * stored volumes at start. Each Update first looks for a change in the store and applies it; only
 * if there is none does it look for a change in the display and store that. `applied_` and
 * `lastSeen_` tell the two directions apart.
 */
#include "presentation/display_settings.h"

#include "core/pref_keys.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "presentation/audio_manager.h"

namespace sky {

DisplayMode DisplaySettings::Stored(const PreferenceStore& prefs, const DisplayMode& fallback) {
  DisplayMode m;
  m.fullscreen = prefkeys::kFullscreen.IsSet(prefs);
  m.vsync = prefkeys::kVsync.Get(prefs) != 0;
  const int w = prefkeys::kWindowWidth.Get(prefs), h = prefkeys::kWindowHeight.Get(prefs);
  // Width and height count only as a pair: a stored 1280 x 0 gives both values from the fallback.
  const bool sized = w > 0 && h > 0;
  m.width = sized ? w : fallback.width;
  m.height = sized ? h : fallback.height;
  return m;
}

void DisplaySettings::Store(PreferenceStore& prefs, const DisplayMode& mode) {
  prefkeys::kFullscreen.Set(prefs, BoolToInt(mode.fullscreen));
  prefkeys::kVsync.Set(prefs, BoolToInt(mode.vsync));
  prefkeys::kWindowWidth.Set(prefs, mode.width);
  prefkeys::kWindowHeight.Set(prefs, mode.height);
}

void DisplaySettings::ApplyStoredVolumes(const PreferenceStore& prefs) {
  const GameMixerGroups mixer = EnsureGameMixer(Mixer::Default());
  mixer.mixer->SetFloat("volume", prefkeys::kVolume.Get(prefs));
  mixer.mixer->SetFloat("soundsVolume", prefkeys::kSoundsVolume.Get(prefs));
}

void DisplaySettings::Start() {
  // Done before the display check, since volumes need no display.
  ApplyStoredVolumes(scene().prefs());
  Display* display = scene().display();
  if (!display) return;
  applied_ = Stored(scene().prefs(), display->current());
  display->Apply(applied_);
  lastSeen_ = display->current();
}

void DisplaySettings::Update() {
  Display* display = scene().display();
  if (!display) return;
  PreferenceStore& prefs = scene().prefs();
  // With `applied_` as the fallback, a size never stored compares equal and causes no Apply.
  const DisplayMode wanted = Stored(prefs, applied_);
  if (wanted != applied_) {
    display->Apply(wanted);
    applied_ = wanted;
    // `lastSeen_` stays old on purpose: when the display reaches the new mode, that shows as a
    // change equal to `applied_` and is dropped below.
    return;
  }
  // Only a change of the display itself is the player's doing; a window still catching up with
  // a size just asked for reads as unchanged until it gets there.
  const DisplayMode now = display->current();
  if (now == lastSeen_) return;
  lastSeen_ = now;
  if (now == applied_) return;
  Store(prefs, now);
  // Matches what was just stored, so the next frame does not apply the player's own change again.
  applied_ = now;
}

DisplaySettings& CreateDisplaySettings(Scene& scene) {
  GameObject& o = scene.CreateObject("DisplaySettings");
  scene.DontDestroyOnLoad(o);
  return o.AddComponent<DisplaySettings>();
}

}  // namespace sky
