/*
 * Walks the children in sibling order, pins each active one to a cell measured from the parent's
 * top-left corner, then resizes the parent around the cells used.
 */
#include "presentation/grid_layout.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace sky {

void GridLayout::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const GridLayoutDef& s = settings;
  int cell = 0;
  int rows = 0, cols = 0;
  for (int i = s.skipLeading; i < transform().childCount(); ++i) {
    GameObject& child = transform().GetChild(i).gameObject();
    RectTransform* rect = child.GetComponent<RectTransform>();
    if (!rect || !child.activeSelf()) continue;
    const int col = s.columns > 0 ? cell % s.columns : cell;
    const int row = s.columns > 0 ? cell / s.columns : 0;
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    rect->sizeDelta = s.cellSize;
    // y is negated because cells run down from the top edge; with the default sizes, column 2
    // starts at 20 + 2 * 220 = 460.
    rect->anchoredPosition = {s.padding.x + col * (s.cellSize.x + s.spacing.x),
                              -(s.padding.y + row * (s.cellSize.y + s.spacing.y))};
    cols = std::max(cols, col + 1);
    rows = std::max(rows, row + 1);
    // Skipped children take no cell, so hiding one closes the gap.
    ++cell;
  }
  // The content grows with its cells along the axes it lays them out on.
  const float width = 2 * s.padding.x + cols * s.cellSize.x + std::max(0, cols - 1) * s.spacing.x;
  const float height = 2 * s.padding.y + rows * s.cellSize.y + std::max(0, rows - 1) * s.spacing.y;
  // An axis with differing anchors stretches with its parent, so its size is left alone.
  if (s.columns == 0 && self->anchorMin.x == self->anchorMax.x) self->sizeDelta.x = width;
  if (s.columns > 0 && self->anchorMin.y == self->anchorMax.y) self->sizeDelta.y = height;
}

}  // namespace sky
