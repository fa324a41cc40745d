/*
 * Lays out the in-level controls and readouts under one canvas and returns pointers to the parts
 * that other builders wire up. Movement controls exist in four groups, a joystick and a set of
 * arrow buttons for each of the two gravity modes, and all four start hidden. Magnet, pause,
 * shields and clock are built visible. Click behaviour is left to the caller: the pause button,
 * for instance, gets no listener here. The controls button is added by a separate function, so a
 * HUD can be built without it.
 */
#include "scenes/level_hud.h"

#include <vector>

#include "engine/anim/anim.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/arrow_buttons.h"
#include "player/arrow_press_look.h"
#include "player/controls_manager.h"
#include "player/touch_controls_look.h"
#include "presentation/animated_image.h"
#include "presentation/hud_widgets.h"
#include "scenes/screen_layout.h"

namespace sky {
namespace {

// For dir (1, 0) the points are the tip (0.95, 0.5), a back corner (0.15, 0.95), the notch (0.35,
// 0.5) and the other back corner (0.15, 0.05). A diagonal dir would push the back corners outside
// 0..1.
std::vector<Vec2> Arrow(Vec2 dir) {
  // An arrowhead pointing along `dir` (one of the four axes) in 0..1 space.
  const Vec2 c{0.5f, 0.5f};
  // dir turned a quarter turn counterclockwise, used to spread the two back corners evenly.
  const Vec2 side{-dir.y, dir.x};
  return {c + dir * 0.45f, c - dir * 0.35f + side * 0.45f, c - dir * 0.15f,
          c - dir * 0.35f - side * 0.45f};
}

// ButtonKind decides which way a press moves the player, while dir only decides how the arrow is
// drawn, so the two must be paired by hand at each call.
template <class ButtonKind>
void ArrowButtonAt(Scene& scene, Transform* group, const char* name, Vec2 lowerLeft, Vec2 dir) {
  GameObject& b = AddRoundButton(scene, name, group, lowerLeft, 150, Arrow(dir));
  b.AddComponent<PointerEvents>();
  auto& look = b.AddComponent<ArrowPressLook>();
  look.arrow = b.AddComponent<ButtonKind>();
  // Picks up the Image already on the button object, so AddRoundButton has to run first.
  look.image = b.GetComponent<Image>();
}

}  // namespace

LevelHud BuildLevelHud(Scene& scene) {
  GameObject& hud = scene.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  // The scheme chooser starts before the driver, so the driver shows the stored scheme's controls.
  auto& chooser = hud.AddComponent<ControlsManager>();
  Transform* h = &hud.transform();

  // The two joysticks take up the same square, so only one of them can sensibly be shown at a
  // time.
  GameObject& earthStick = AddHudObject(scene, "EarthJoystick", h, {60, 60}, {340, 340});
  earthStick.AddComponent<Joystick>();
  GameObject& moonStick = AddHudObject(scene, "MoonJoystick", h, {60, 60}, {340, 340});
  moonStick.AddComponent<Joystick>();

  // The buttons scheme: LeftButton moves toward +x, so it sits on the arrow that points right.
  GameObject& earthButtons = AddHudObject(scene, "EarthButtons", h, {0, 0}, {520, 260});
  // The kinds look swapped against the object names, and the moon group pairs them the same way;
  // changing one group alone would make left and right differ between modes.
  ArrowButtonAt<RightButton>(scene, &earthButtons.transform(), "ArrowLeft", {60, 60}, {-1, 0});
  ArrowButtonAt<LeftButton>(scene, &earthButtons.transform(), "ArrowRight", {260, 60}, {1, 0});
  // The four arrows form a cross: each is 150 wide and its centre lies 160 from (275, 275). The
  // left arrow at (40, 200), for example, has its centre at (115, 275).
  GameObject& moonButtons = AddHudObject(scene, "MoonButtons", h, {0, 0}, {560, 520});
  ArrowButtonAt<RightButton>(scene, &moonButtons.transform(), "ArrowLeft", {40, 200}, {-1, 0});
  ArrowButtonAt<LeftButton>(scene, &moonButtons.transform(), "ArrowRight", {360, 200}, {1, 0});
  ArrowButtonAt<UpButton>(scene, &moonButtons.transform(), "ArrowUp", {200, 340}, {0, 1});
  ArrowButtonAt<downButton>(scene, &moonButtons.transform(), "ArrowDown", {200, 40}, {0, -1});
  // All hidden: the driver shows the chosen scheme's controls for the starting mode when it starts
  // (the moon-mode switch of the buttons scheme would leave a shown earth joystick standing).
  earthStick.SetActive(false);
  earthButtons.SetActive(false);
  moonButtons.SetActive(false);
  moonStick.SetActive(false);

  // Magnet toggle (bottom right) and pause button (top right), with their play-area markers.
  GameObject& magnet = AddRoundButton(scene, "MagnetToggle", h, {1720, 60}, 170,
                                      {{0.2f, 0.9f},
                                       {0.4f, 0.9f},
                                       {0.4f, 0.45f},
                                       {0.5f, 0.35f},
                                       {0.6f, 0.45f},
                                       {0.6f, 0.9f},
                                       {0.8f, 0.9f},
                                       {0.8f, 0.4f},
                                       {0.5f, 0.12f},
                                       {0.2f, 0.4f}});
  auto& magnetToggle = magnet.AddComponent<Toggle>();
  // On: an accent ring around the button. The hint zone makes the button pulse.
  GameObject& magnetOn = CreateUiObject(scene, "MagnetOn", &magnet.transform(), RectDef::Fill(-6));
  // The fill is clear, so only the outline shows, and raycasts are off so that the ring does not
  // take presses meant for the button beneath it.
  magnetToggle.SetGraphic(&magnetOn.AddComponent<Image>(ImageDef{.color = Color::Clear(),
                                                                 .look = ImageLook::Circle,
                                                                 .outlineWidth = 10,
                                                                 .outlineColor = UiPalette::kAccent,
                                                                 .raycastTarget = false}));
  // The bool playanimation switches between the two states, and its name must match in the
  // declaration and in both transitions. The pulse swells to 1.18 at 0.4 s, about 201 units for
  // this 170-wide button, and is back at 1 at 0.8 s, so the loop has no jump.
  magnet.AddComponent<Animator>(
      AnimationSetBuilder("magnet hint")
          .Bool("playanimation")
          .State({.name = "Idle", .clip = Tweens::Pop(1, 0.01f)})
          .State({.name = "Pulse",
                  .clip = MakeClip(
                      AnimationClipDef{.name = "pulse",
                                       .length = 0.8f,
                                       .loop = true,
                                       .tracks = {{.channel = std::string(AnimChannel::kScale),
                                                   .keys = {{0, 1}, {0.4f, 1.18f}, {0.8f, 1}}}}})})
          .Transition({.from = "Idle", .to = "Pulse", .conditions = {When::True("playanimation")}})
          .Transition({.from = "Pulse", .to = "Idle", .conditions = {When::False("playanimation")}})
          .Build());
  magnet.AddComponent<AnimatedImage>();
  // A bare marker without an image; the character builder hands its RectTransform to the driver,
  // as it does with pauseRect.
  GameObject& magnetRect = AddHudObject(scene, "magnetRect", h, kMagnetMarker, {10, 10});
  GameObject& pause =
      AddRoundButton(scene, "PauseButton", h, {1760, 920}, 130,
                     {{0.22f, 0.15f}, {0.4f, 0.15f}, {0.4f, 0.85f}, {0.22f, 0.85f}});
  // The button's own icon is a single polygon and can hold only one bar, so the second is a child
  // image. The bars span 0.22 to 0.4 and 0.6 to 0.78, mirrored about the middle.
  GameObject& secondBar =
      CreateUiObject(scene, "Icon2", &pause.transform(), RectDef::Fill(130 * 0.22f));
  secondBar.AddComponent<Image>(
      ImageDef{.color = UiPalette::kText,
               .look = ImageLook::Polygon,
               .polygon = {{0.6f, 0.15f}, {0.78f, 0.15f}, {0.78f, 0.85f}, {0.6f, 0.85f}},
               .raycastTarget = false});
  auto& pauseClick = pause.AddComponent<Button>();
  GameObject& pauseRect = AddHudObject(scene, "pauseRect", h, kPauseMarker, {10, 10});

  // Shields (top left) and the clock (top centre).
  std::vector<Ref<Image>> shields;
  ColumnStack shieldColumns(40, 14);
  // Five identical shields go into the vector in the order they are laid out. The character copies
  // the outline of the first one, so the list must not become empty.
  for (int i = 0; i < 5; ++i) {
    GameObject& s = AddHudObject(scene, "Shield", h, {shieldColumns.Next(70), 960}, {70, 80});
    shields.push_back(s.AddComponent<Image>(ImageDef{
        .color = Color::Hex(0x45E0FF),
        .look = ImageLook::Polygon,
        .polygon =
            {{0.1f, 0.85f}, {0.5f, 1.f}, {0.9f, 0.85f}, {0.85f, 0.4f}, {0.5f, 0.f}, {0.15f, 0.4f}},
        .raycastTarget = false}));
  }
  // One parent for all four clock texts, so the clock can be shown or hidden as a whole.
  GameObject& timerGroup = CreateUiObject(scene, "TimerCanvas", h, RectDef::Fill());
  Transform* tg = &timerGroup.transform();
  GameObject& timerText = AddHudObject(scene, "TimerText", tg, {860, 980}, {300, 70});
  auto& timer = timerText.AddComponent<Text>(TextDef{.text = "0.00", .fontSize = 56, .bold = true});
  // The minutes box runs from x = 700 to 860, exactly where the seconds box begins, and is
  // right-aligned so that its digits end against the seconds. The best time below uses the same
  // split, and its box ends at y = 980, where the clock's begins.
  GameObject& timerMin = AddHudObject(scene, "TimerMin", tg, {700, 980}, {160, 70});
  auto& timerMinText =
      timerMin.AddComponent<Text>(TextDef{.fontSize = 56, .alignment = TextAnchor::MiddleRight});
  GameObject& best = AddHudObject(scene, "BestText", tg, {860, 930}, {300, 50});
  auto& bestText = best.AddComponent<Text>(TextDef{.fontSize = 34, .color = UiPalette::kTextDim});
  GameObject& bestMin = AddHudObject(scene, "BestMin", tg, {700, 930}, {160, 50});
  auto& bestMinText = bestMin.AddComponent<Text>(
      TextDef{.fontSize = 34, .color = UiPalette::kTextDim, .alignment = TextAnchor::MiddleRight});

  // The player's size and opacity for the touch controls (an assist).
  auto& look = hud.AddComponent<TouchControlsLook>();
  // Whole groups are listed, not single arrows. The magnet is only faded, and the pause button is
  // in neither list.
  look.scaledControls = {earthStick, moonStick, earthButtons, moonButtons};
  look.fadedControls = {magnet};

  // The scene owns the objects behind these pointers, so the struct is valid only as long as the
  // scene keeps them.
  return {.canvas = &hud,
          .chooser = &chooser,
          .earthJoystick = &earthStick,
          .moonJoystick = &moonStick,
          .earthButtons = &earthButtons,
          .moonButtons = &moonButtons,
          .magnetToggle = &magnetToggle,
          .magnetMarker = &magnetRect,
          .pauseButton = &pause,
          .pauseClick = &pauseClick,
          .pauseMarker = &pauseRect,
          .shields = std::move(shields),
          .timerGroup = &timerGroup,
          .timer = &timer,
          .timerMin = &timerMinText,
          .best = &bestText,
          .bestMin = &bestMinText};
}

// Sits left of the pause button: it spans x = 1590 to 1720, which leaves a gap of 40 before 1760.
GameObject& AddControlsButton(Scene& scene, Transform* hud) {
  Transform* h = hud;
  GameObject& controlsButton =
      AddRoundButton(scene, "ControlsButton", h, {1590, 920}, 130,
                     {{0.2f, 0.62f}, {0.8f, 0.62f}, {0.8f, 0.74f}, {0.2f, 0.74f}});
  // Adds the two lower bars. With the icon's own bar at 0.62, they start 0.18 apart and are 0.12
  // thick, which leaves even gaps of 0.06.
  for (float y : {0.26f, 0.44f}) {
    GameObject& bar =
        CreateUiObject(scene, "Icon", &controlsButton.transform(), RectDef::Fill(130 * 0.22f));
    bar.AddComponent<Image>(
        ImageDef{.color = UiPalette::kText,
                 .look = ImageLook::Polygon,
                 .polygon = {{0.2f, y}, {0.8f, y}, {0.8f, y + 0.12f}, {0.2f, y + 0.12f}},
                 .raycastTarget = false});
  }
  return controlsButton;
}

}  // namespace sky
