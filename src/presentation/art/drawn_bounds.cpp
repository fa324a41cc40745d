// The bounds of what an object draws.

#include "presentation/art/pieces.h"

#include "presentation/art/piece_shapes.h"

namespace sky {

// Measures what an object draws by gathering both corners of each Drawable's bounds and enclosing
// them with Bounds::Of; the second function also takes in all descendants.
Bounds DrawnBounds(const GameObject& object) {
  std::vector<Vec2> corners;
  for (const Drawable* d : object.GetComponents<Drawable>()) {
    const Bounds b = d->bounds();
    corners.push_back(b.min);
    corners.push_back(b.max);
  }
  return Bounds::Of(corners);
}

Bounds DrawnBoundsInChildren(const GameObject& object) {
  std::vector<Vec2> corners;
  // A named std::function, captured by reference, because the lambda has to call itself for each
  // child.
  const std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
    for (const Drawable* d : o.GetComponents<Drawable>()) {
      const Bounds b = d->bounds();
      corners.push_back(b.min);
      corners.push_back(b.max);
    }
    for (const Transform* child : o.transform().children()) visit(child->gameObject());
  };
  visit(object);
  return Bounds::Of(corners);
}

}  // namespace sky
