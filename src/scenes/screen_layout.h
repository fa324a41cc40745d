#pragma once
// Stacking for screen builders: rows down a panel and columns across it, each a gap after the one
// before, so a builder states where the first one goes, the sizes and the gap instead of writing
// out every x and y.
//
//   RowStack rows(-180, 20);  // rows under a panel's top edge, 20 px apart
//   button(rows.Next(120));   // the first row's top edge: -180
//   button(rows.Next(120));   // -320
//   slider(rows.Next(70));    // -460

namespace sky {

// Rows from a top edge downward: the offsets' y for RectDef::Place with a top anchor (the pivot on
// the row's top edge, y negative below the parent's top).
class RowStack {
 public:
  RowStack(float top, float gap) : y_(top), gap_(gap) {}
  // The top edge of the next row, `height` tall; the one after it starts a gap below it.
  float Next(float height) {
    const float y = y_;
    y_ -= height + gap_;
    return y;
  }
  // Leaves `space` free below the last row (a gap between groups of rows).
  void Skip(float space) { y_ -= space; }

 private:
  float y_;
  float gap_;
};

// Columns from a left edge rightward: the offsets' x for RectDef::Place (or lower-left corners)
// with a left anchor.
class ColumnStack {
 public:
  ColumnStack(float left, float gap) : x_(left), gap_(gap) {}
  // The left edge of the next column, `width` wide.
  float Next(float width) {
    const float x = x_;
    x_ += width + gap_;
    return x;
  }

 private:
  float x_;
  float gap_;
};

// The centre of column `i` of `count` equal columns, `width` wide and `gap` apart, laid out
// around the anchor (RectDef::Place with a centred anchor): a row of buttons under a panel's
// middle.
constexpr float CentredColumn(int i, int count, float width, float gap) {
  return (static_cast<float>(i) - static_cast<float>(count - 1) / 2.f) * (width + gap);
}

}  // namespace sky
