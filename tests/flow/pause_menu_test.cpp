// The pause menu: freezing play, the controls shown on the way out, the stored volumes.

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/pause_menu.h"
#include "player/player_movement.h"

namespace sky {
namespace {

// Reads an exposed parameter back from the mixer. The starting 1 lies above the rig slider's top
// of 0, so a value that was not written cannot pass for a level the tests expect.
float Level(const AudioMixer& m, const char* name) {
  float db = 1;
  EXPECT_TRUE(m.GetFloat(name, db));
  return db;
}

// The mixer is declared before the scene, so it is destroyed after it and outlasts the menu that
// points at it. The raw pointers stay null until Build fills them, and the scene owns what they
// point to.
struct PauseRig {
  Mixer mixer;
  AudioMixer* audio = nullptr;
  Scene scene;
  PauseMenu* menu = nullptr;
  PlayerMovement* driver = nullptr;
  GameObject* earthStick = nullptr;
  GameObject* moonStick = nullptr;
  GameObject* earthButtons = nullptr;
  GameObject* moonButtons = nullptr;
  GameObject* ui = nullptr;
  Slider* music = nullptr;

  PauseRig() {
    audio = &mixer.CreateMixer("Main");
    audio->ExposeAttenuation("volume", audio->AddGroup("Music"));
    audio->ExposeAttenuation("soundsVolume", audio->AddGroup("Effects"));
  }
  // Runs the first frame itself, so a test must store its preferences before calling this. Flags
  // set on the driver afterwards show what the menu reads later.
  void Build(bool moonMode = false) {
    scene.BeginBuild();
    GameObject& c = scene.CreateObject("Player");
    driver = &c.AddComponent<PlayerMovement>();
    driver->MoonGravityOn = moonMode;
    earthStick = &scene.CreateObject("EarthJoystick");
    moonStick = &scene.CreateObject("MoonJoystick");
    earthButtons = &scene.CreateObject("EarthButtons");
    moonButtons = &scene.CreateObject("MoonButtons");
    driver->earthJoystickObject = *earthStick;
    driver->moonJoystickObject = *moonStick;
    driver->earthButtons = *earthButtons;
    driver->moonButtons = *moonButtons;
    GameObject& hud = scene.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    ui = &CreateUiObject(scene, "PauseMenu", &hud.transform());
    music = &CreateUiObject(scene, "Music", &ui->transform())
                 .AddComponent<Slider>(SliderDef{.minValue = -80, .maxValue = 0});
    menu = &hud.AddComponent<PauseMenu>();
    menu->pauseMenuUI = *ui;
    menu->movementScript = driver;
    menu->musicAudioMixer = audio;
    // Both fields share one mixer; only the exposed names "volume" and "soundsVolume" keep music
    // and effects apart.
    menu->soundsAudioMixer = audio;
    menu->musicSlider = music;
    // The menu component sits on the HUD rather than on this panel, so hiding the panel leaves the
    // menu's own object active.
    ui->SetActive(false);
    scene.EndBuild();
    scene.RunFrame(0.02f);
  }
};

TEST(PauseMenu, StoredVolumesReachTheMixerAndTheSlider) {
  PauseRig fresh;
  fresh.Build();
  EXPECT_FLOAT_EQ(Level(*fresh.audio, "volume"), 0);
  EXPECT_FLOAT_EQ(fresh.music->value(), 0);

  PauseRig stored;
  stored.scene.prefs().SetFloat("volume", -12.5f);
  stored.Build();
  EXPECT_FLOAT_EQ(Level(*stored.audio, "volume"), -12.5f);
  EXPECT_FLOAT_EQ(stored.music->value(), -12.5f);
  // From here the value travels the other way: moving the slider must update both the preference
  // and the mixer.
  stored.music->SetValue(-30);
  EXPECT_FLOAT_EQ(stored.scene.prefs().GetFloat("volume"), -30);
  EXPECT_FLOAT_EQ(Level(*stored.audio, "volume"), -30);
}

TEST(PauseMenu, PauseFreezesAndResumeShowsTheSchemesControlsForTheMode) {
  PauseRig rig;
  rig.Build();
  // Set after Build, so Resume has to choose the controls from the driver's flags as they stand
  // now, not as the level started.
  rig.driver->isSides = true;
  rig.driver->MoonGravityOn = true;
  rig.menu->Pause();
  // A static flag outlives the rig, so the Resume below also keeps a paused state from leaking
  // into later tests.
  EXPECT_TRUE(PauseMenu::GameIsPaused);
  EXPECT_FLOAT_EQ(rig.scene.time().timeScale(), 0);
  EXPECT_FALSE(rig.moonStick->activeSelf());
  rig.menu->Resume();
  EXPECT_FALSE(PauseMenu::GameIsPaused);
  EXPECT_FLOAT_EQ(rig.scene.time().timeScale(), 1);
  EXPECT_TRUE(rig.moonStick->activeSelf());  // sides in moon mode steer with the moon joystick
  EXPECT_FALSE(rig.earthStick->activeSelf());
}

TEST(PauseMenu, AStoredButtonsSchemeShowsTheButtonsOfTheModeTheLevelStartsIn) {
  for (const bool moon : {false, true}) {
    SCOPED_TRACE(moon ? "moon mode" : "earth mode");
    PauseRig rig;
    // Only the preference is set, so the driver's flags checked below must come from it. With moon
    // false the earth buttons show and the moon buttons hide; with true they swap.
    rig.scene.prefs().SetInt("isButtons", 1);
    rig.Build(moon);
    EXPECT_TRUE(rig.driver->isButtons);
    EXPECT_FALSE(rig.driver->isJoyStick);
    EXPECT_EQ(rig.earthButtons->activeSelf(), !moon);
    EXPECT_EQ(rig.moonButtons->activeSelf(), moon);
    EXPECT_FALSE(rig.earthStick->activeSelf());
  }
}

}  // namespace
}  // namespace sky
