#pragma once
// The UI toolkit: screens and the HUD as objects with widgets, laid out on a reference canvas,
// touched by fingers and drawn through a small painter seam. Read this first.
//
// Building a screen (scene builders do this):
//
//   GameObject& root = scene.CreateObject("HUD");
//   root.AddComponent<Canvas>();                                  // 1920 x 1080 reference
//   GameObject& pause = CreateUiObject(scene, "PauseButton", &root.transform(),
//                                      RectDef::Place({1, 1}, {-40, -40}, {140, 140}));
//   pause.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel, .look = ImageLook::Rounded});
//   pause.AddComponent<Button>().onClick.AddListener([&] { ... });
//   GameObject& label = CreateUiObject(scene, "Label", &pause.transform(), RectDef::Fill());
//   label.AddComponent<Text>(TextDef{.text = "II", .fontSize = 56, .bold = true});
//
// Coordinates:
// - Reference pixels: the canvas's 1920 x 1080 space, origin bottom-left, y up. Layout, font
//   sizes, radii and outline widths are in reference pixels.
// - Screen pixels: as Input reports touches (origin bottom-left). The canvas scales the
//   reference uniformly into its viewport and centres it (UiSystem::SetViewport, normally the
//   camera's viewport in pixels; the whole screen by default).
//
// Layout (canvas.h): Canvas on a top-level object; RectTransform on every UI object, with
// anchors, pivot, sizeDelta and anchoredPosition as documented there. Sibling order is drawing
// order: later siblings and children draw on top and are touched first.
//
// Widgets (components; each honours its object's shown flag and its own enabled flag — hidden
// widgets neither draw nor receive touches):
//   Image, Text, Mask                         widgets.h
//   Button, Toggle (+ ToggleGroup), Slider,   controls.h
//   PointerEvents (press start / press end)
//   ScrollView                                scroll_view.h
//   Joystick (Horizontal() / Vertical())      joystick.h
//   FocusScope (menus by keys and gamepad)    focus.h
// Each widget class reads in the toolkit's fixed order: layout, hit-test, behaviour, draw.
//
// Per frame (ui_system.h), the app calls:
//   input.BeginFrame(); ui.ProcessInput(scene); scene.RunFrame(dt); ... ui.Draw(scene, painter);
// ProcessInput routes each finger to the topmost widget under it when it goes down; that widget
// keeps the finger until it lifts. Touches stay visible to game code in Input.
//
// Drawing: UiPainter (ui_types.h) is the seam to the renderer, in screen pixels. Widgets choose a
// UiMaterial (MaterialForRendering, overridable): its "_StencilComp" decides whether masks cut
// the widget to their inside (the default), to their outside, or not at all.
//
// Input scripts' `click NAME` is ClickByName (ui_system.h).

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/focus.h"
#include "engine/ui/joystick.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "engine/ui/widgets.h"
