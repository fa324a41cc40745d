#pragma once
// What the art files of the level pieces share: the stack of a piece's shapes.

#include <utility>

#include "engine/object.h"
#include "engine/render/shapes.h"
#include "presentation/art/palette.h"
#include "presentation/art/pieces.h"

namespace sky::art {

// The shapes of one piece on its object, drawn back to front from a base sorting order:
// shape(def, k) adds a ShapeRenderer on the piece's sorting layer at order base + k, whatever the
// def says about layer and order, so a piece lists its layers and names only how high each sits.
class ShapeStack {
 public:
  // With `glows`, every shape is lit by post-processing.
  ShapeStack(GameObject& object, SortingLayer layer, int baseOrder, bool glows = false)
      : object_(&object), layer_(layer), base_(baseOrder), glows_(glows) {}
  ShapeStack(GameObject& object, const PieceDef& piece, bool glows = false)
      : ShapeStack(object, piece.sortingLayer, piece.sortingOrder, glows) {}

  ShapeRenderer& operator()(ShapeDef def, int order) const {
    def.sortingLayer = layer_;
    def.sortingOrder = base_ + order;
    if (glows_) def.glows = true;
    return object_->AddComponent<ShapeRenderer>(std::move(def));
  }

 private:
  GameObject* object_;
  SortingLayer layer_;
  int base_;
  bool glows_;
};

// A pad's or a door's colour taken toward the dark of the pad base.
inline Color Dim(Color c, float toDark) {
  return Color::Lerp(c, Palette::kPadBaseDark, toDark);
}

}  // namespace sky::art
