/*
 * Builds a hidden full-screen panel once, then switches it on and off from what the input reports
 * about touches and the window's size. The builder makes the canvas, the panel and the text, and
 * hands the panel to the component that polls.
 */
#include "presentation/turn_device_notice.h"

#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

// Above the screens and the save notice: nothing else can be used while it is up.
constexpr int kSortOrder = 1100;

}  // namespace

void TurnDeviceNotice::Update() {
  const Input& input = scene().input();
  if (input.touchCount() > 0) touchSeen_ = true;
  const Vec2 size = input.screenSize();
  const bool upright = size.y > size.x;
  const bool show = touchSeen_ && upright;
  // Touches the panel only on a change. This component sits on the root, not on the panel it
  // hides, so it keeps updating while the notice is down.
  if (show == shown_) return;
  shown_ = show;
  if (GameObject* p = panel.Get()) p->SetActive(show);
}

TurnDeviceNotice& CreateTurnDeviceNotice(Scene& scene) {
  GameObject& root = scene.CreateObject("TurnDeviceNotice");
  root.AddComponent<Canvas>(CanvasDef{.sortOrder = kSortOrder});
  scene.DontDestroyOnLoad(root);
  GameObject& panel = CreateUiObject(scene, "TurnDevicePanel", &root.transform(), RectDef::Fill(0));
  // No raycast target: touches reach the game beneath.
  panel.AddComponent<Image>(ImageDef{.color = UiColor::Hex(0x1E1B3A), .raycastTarget = false});
  GameObject& text = CreateUiObject(scene, "TurnDeviceText", &panel.transform(), RectDef::Fill(80));
  text.AddComponent<Text>(TextDef{
      .text = "Turn your device sideways to play", .fontSize = 110, .bold = true, .wrap = true});
  panel.SetActive(false);
  TurnDeviceNotice& notice = root.AddComponent<TurnDeviceNotice>();
  notice.panel = &panel;
  return notice;
}

}  // namespace sky
