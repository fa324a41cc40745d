#include "scenes/screen_widgets.h"

#include "engine/scene.h"

namespace sky {

Button& AddLabelledButton(Scene& scene, Transform* parent, const std::string& name, RectDef rect,
                          const std::string& label, const LabelledButtonDef& def) {
  GameObject& b = CreateUiObject(scene, name, parent, rect);
  b.AddComponent<Image>(ImageDef{.color = def.accent ? UiPalette::kAccent : UiPalette::kControl,
                                 .look = ImageLook::Rounded, .cornerRadius = def.cornerRadius});
  CreateUiObject(scene, "Label", &b.transform(), RectDef::Fill())
      .AddComponent<Text>(TextDef{.text = label, .fontSize = def.fontSize,
                                  .color = def.accent ? Color::Hex(0x1E1B3A) : UiPalette::kText,
                                  .bold = def.bold});
  return b.AddComponent<Button>();
}

}  // namespace sky
