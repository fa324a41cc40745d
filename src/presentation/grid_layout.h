#pragma once
// GridLayout: places the children of a UI object in a grid of equal cells, in sibling order, and
// sizes the object to hold them, so lists that grow at run time (shop entries, avatars) need no
// positions of their own. Put it on a scroll view's content; it lays out every LateUpdate.

#include "engine/math.h"
#include "engine/object.h"

namespace sky {

struct GridLayoutDef {
  Vec2 cellSize{200, 200};
  Vec2 spacing{20, 20};
  Vec2 padding{20, 20};  // before the first cell, along x and down from the top
  // Cells per row, filled left to right and rows top to bottom; 0: one single row.
  int columns = 0;
  // Leading children that keep their own place (a fixed header).
  int skipLeading = 0;
};

class GridLayout : public Behaviour {
 public:
  explicit GridLayout(GridLayoutDef def = {}) : settings(def) {}
  GridLayoutDef settings;

  // Places the children now (and resizes this object); LateUpdate does it every frame.
  void Arrange();
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
};

}  // namespace sky
