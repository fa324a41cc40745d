#pragma once
// Pieces every screen builder uses: the labelled button in the game's two looks.

#include <string>

#include "engine/ui/ui.h"

namespace sky {

class Scene;

struct LabelledButtonDef {
  bool accent = true;  // the one accent colour with dark text; otherwise a plain control
  float fontSize = 52;
  float cornerRadius = 24;
  bool bold = true;
};

// A rounded button with a centred label, on a new UI object under `parent`.
Button& AddLabelledButton(Scene& scene, Transform* parent, const std::string& name, RectDef rect,
                          const std::string& label, const LabelledButtonDef& def = {});

}  // namespace sky
