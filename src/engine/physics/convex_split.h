#pragma once
// Internal to the physics module: splitting polygon outlines into pieces Box2D accepts (convex,
// at most eight corners, not degenerate).

#include <string>
#include <vector>

#include "engine/math.h"

namespace sky::detail {

// Points closer than this are one point (Box2D welds at the same distance).
inline constexpr float kWeldDistance = 0.0025f;
// Pieces with less area than this are dropped as slivers.
inline constexpr float kMinPieceArea = 1e-6f;

// Splits a simple polygon (either winding, no self-crossing) into convex counter-clockwise pieces
// of 3 to `maxCorners` corners. Returns false with a reason when the outline is unusable.
bool SplitPolygon(const std::vector<Vec2>& outline, int maxCorners,
                  std::vector<std::vector<Vec2>>& pieces, std::string& error);

float SignedArea(const std::vector<Vec2>& points);

}  // namespace sky::detail
