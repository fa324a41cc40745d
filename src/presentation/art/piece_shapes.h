#pragma once
// What the art files of the level pieces share: adding a shape to a piece's object.

#include <utility>

#include "engine/object.h"
#include "engine/render/shapes.h"
#include "presentation/art/palette.h"

namespace sky::art {

inline ShapeRenderer& AddShape(GameObject& object, ShapeDef def) {
  return object.AddComponent<ShapeRenderer>(std::move(def));
}

// A pad's or a door's colour taken toward the dark of the pad base.
inline Color Dim(Color c, float toDark) {
  return Color::Lerp(c, Palette::kPadBaseDark, toDark);
}

}  // namespace sky::art
