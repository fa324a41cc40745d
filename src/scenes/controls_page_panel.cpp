/*
 * Builds the hidden page where the player picks a touch scheme and rebinds keys, and ties it to
 * objects the caller already has. The widgets come first, from the title down to the close button,
 * with the three toggles stored in the chooser as they are made. The ControlsPage component then
 * goes on the host and is given those widgets. The row and close buttons get their listeners last,
 * because these call back into that component.
 */
#include "scenes/controls_page_panel.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/controls_manager.h"
#include "player/controls_page.h"
#include "player/controls_table.h"
#include "player/desktop_controls.h"
#include "player/player_movement.h"
#include "scenes/screen_layout.h"
#include "scenes/screen_widgets.h"

namespace sky {

ControlsPage& BuildControlsPage(Scene& scene, const ControlsPageDef& def) {
  // Opaque and nearly full-screen: nothing of the level or the HUD shows through the table.
  GameObject& pageObject = CreateUiObject(scene, "ControlsPage", def.parent, RectDef::Fill(30));
  pageObject.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel.WithAlpha(1),
                                          .look = ImageLook::Rounded,
                                          .outlineWidth = 4,
                                          .outlineColor = UiPalette::kPanelRim});
  Transform* pg = &pageObject.transform();
  CreateUiObject(scene, "Title", pg, RectDef::Place({0.5f, 1}, {0, -30}, {1000, 80}))
      .AddComponent<Text>(TextDef{.text = "Controls", .fontSize = 60, .bold = true});
  // The chooser is optional: without one the toggles are still built and drawn, but no field keeps
  // hold of them.
  if (def.chooser) def.chooser->movementScript = def.driver;
  const char* schemeNames[] = {"Joystick", "Sides", "Buttons"};
  Ref<Toggle> unused[3];
  // Same order as schemeNames, so toggle i lands in the field of the scheme it is labelled with.
  // Without a chooser the slots point at the local refs, which are gone when the function returns.
  Ref<Toggle>* slots[] = {def.chooser ? &def.chooser->JoystickToggle : &unused[0],
                          def.chooser ? &def.chooser->SidesToggle : &unused[1],
                          def.chooser ? &def.chooser->ButtonsToggle : &unused[2]};
  for (int i = 0; i < 3; ++i) {
    GameObject& t =
        CreateUiObject(scene, (std::string(schemeNames[i]) + "Toggle").c_str(), pg,
                       RectDef::Place({0.5f, 1}, {CentredColumn(i, 3, 400, 60), -120}, {400, 110}));
    t.AddComponent<Image>(ImageDef{.color = UiPalette::kControl, .look = ImageLook::Rounded});
    auto& toggle = t.AddComponent<Toggle>();
    // The negative inset lets the ring stand 6 px outside the toggle on each side. It is clear
    // inside and takes no raycasts, so the label stays readable and clicks reach the toggle.
    GameObject& ring = CreateUiObject(scene, "On", &t.transform(), RectDef::Fill(-6));
    toggle.SetGraphic(&ring.AddComponent<Image>(ImageDef{.color = Color::Clear(),
                                                         .look = ImageLook::Rounded,
                                                         .outlineWidth = 8,
                                                         .outlineColor = UiPalette::kAccent,
                                                         .raycastTarget = false}));
    CreateUiObject(scene, "Label", &t.transform(), RectDef::Fill())
        .AddComponent<Text>(TextDef{.text = schemeNames[i], .fontSize = 46});
    *slots[i] = toggle;
  }
  // Created without text; ControlsPage receives it below as schemeHowTo.
  auto& howTo =
      CreateUiObject(scene, "SchemeHowTo", pg, RectDef::Place({0.5f, 1}, {0, -238}, {1700, 44}))
          .AddComponent<Text>(TextDef{.fontSize = 34, .color = UiPalette::kTextDim});
  // One row per action, keyboard and gamepad apart; a click waits for the key or button to bind.
  ControlsTable table = BuildControlsTable(scene, pg, 292);
  auto& bindMessage =
      CreateUiObject(scene, "BindMessage", pg, RectDef::Place({0.5f, 0}, {0, 124}, {1700, 40}))
          .AddComponent<Text>(TextDef{.text = "Click a row, then press a key or button to bind it.",
                                      .fontSize = 32,
                                      .color = UiPalette::kAccent});
  Button& close = AddLabelledButton(scene, pg, "CloseControls",
                                    RectDef::Place({0.5f, 0}, {0, 10}, {380, 108}), "Play");
  AddMenuKeys(pageObject, &close, &close);
  // The component sits on the host and not on the page, because the page is inactive while closed
  // and something active has to open it.
  auto& controlsPage = def.host->AddComponent<ControlsPage>();
  controlsPage.page = pageObject;
  controlsPage.driver = def.driver;
  controlsPage.desktop = def.desktop;
  controlsPage.rows = table.rows;
  controlsPage.message = bindMessage;
  controlsPage.schemeHowTo = howTo;
  // The action is copied into each listener, so each row starts the capture for its own action
  // after the loop has moved on.
  for (auto& [action, button] : table.cells)
    button->onClick.AddListener([&controlsPage, a = action] { controlsPage.StartCapture(a); });
  close.onClick.AddListener([&controlsPage] { controlsPage.Close(); });
  pageObject.SetActive(false);

  return controlsPage;
}

}  // namespace sky
