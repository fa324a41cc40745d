#include "platform/path_grid.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {

bool PathGrid::CellOf(Vec2 p, int& x, int& y) const {
  const float fx = (p.x - origin.x) / cellSize, fy = (p.y - origin.y) / cellSize;
  if (!(fx >= 0 && fy >= 0 && fx < width && fy < height)) return false;
  x = static_cast<int>(fx);
  y = static_cast<int>(fy);
  return true;
}

bool PathGrid::LineFree(Vec2 a, Vec2 b) const {
  const double fx = (a.x - origin.x) / cellSize, fy = (a.y - origin.y) / cellSize;
  const double tx = (b.x - origin.x) / cellSize, ty = (b.y - origin.y) / cellSize;
  int x = static_cast<int>(std::floor(fx)), y = static_cast<int>(std::floor(fy));
  const int ex = static_cast<int>(std::floor(tx)), ey = static_cast<int>(std::floor(ty));
  const double dx = tx - fx, dy = ty - fy;
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double stepX = dx != 0 ? 1 / std::abs(dx) : inf, stepY = dy != 0 ? 1 / std::abs(dy) : inf;
  double nextX = dx > 0 ? (x + 1 - fx) * stepX : dx < 0 ? (fx - x) * stepX : inf;
  double nextY = dy > 0 ? (y + 1 - fy) * stepY : dy < 0 ? (fy - y) * stepY : inf;
  for (int guard = std::abs(ex - x) + std::abs(ey - y) + 2; guard > 0; --guard) {
    if (!Free(x, y)) return false;
    if (x == ex && y == ey) return true;
    if (std::abs(nextX - nextY) < 1e-9) {
      // Through a corner exactly: both cells beside it must be free too.
      if (!Free(x + sx, y) || !Free(x, y + sy)) return false;
      x += sx;
      y += sy;
      nextX += stepX;
      nextY += stepY;
    } else if (nextX < nextY) {
      x += sx;
      nextX += stepX;
    } else {
      y += sy;
      nextY += stepY;
    }
  }
  return Free(ex, ey);
}

namespace {

// Ground that moves (a sliding door, a pad) is left out of the grid, which is built once: an
// alien's route runs through a doorway whether its door is open or shut at that moment, and a
// shut door then holds the alien back as any body would.
bool Fixed(const Collider2D& c) {
  const Rigidbody2D* body = c.attachedRigidbody();
  return !body || body->bodyType() == BodyType::Static;
}

}  // namespace

PathGrid BuildPathGrid(Scene& scene, const PathGridSettings& settings) {
  static std::atomic<uint64_t> serials{0};
  PathGrid grid;
  grid.serial = ++serials;
  const LayerMask ground = LayerMask::Of(Layers::Ground);
  bool any = false;
  Bounds2D all;
  for (Collider2D* c : scene.FindObjectsOfType<Collider2D>()) {
    if (!c->enabled() || c->isTrigger() || c->gameObject().layer != Layers::Ground || !Fixed(*c))
      continue;
    const Bounds2D b = c->bounds();
    all = any ? Bounds2D{{std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y)},
                         {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y)}}
              : b;
    any = true;
  }
  if (!any) return grid;
  scene.physics().SyncTransforms();

  const Vec2 size = all.size() + Vec2{2 * settings.margin, 2 * settings.margin};
  float cell = std::max(settings.cellSize, 0.01f);
  const float needed = std::sqrt(size.x * size.y / std::max(settings.maxCells, 1));
  cell = std::max(cell, needed);
  grid.origin = all.min - Vec2{settings.margin, settings.margin};
  grid.cellSize = cell;
  grid.width = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
  grid.height = std::max(1, static_cast<int>(std::ceil(size.y / cell)));
  grid.blocked.assign(static_cast<size_t>(grid.width) * grid.height, 0);
  // Every point of a free cell lies within half a diagonal of its centre, so testing the centre
  // with the radius grown by that much keeps the whole cell clear of the ground.
  const float reach = std::max(settings.agentRadius, 0.f) + cell * 0.7072f;
  const Physics2D& physics = scene.physics();
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x)
      for (const Collider2D* c : physics.OverlapCircleAll(grid.Center(x, y), reach, ground))
        if (Fixed(*c)) {
          grid.blocked[y * grid.width + x] = 1;
          break;
        }
  return grid;
}

bool RouteSearch::Snap(const PathGrid& grid, int& x, int& y) const {
  if (grid.Free(x, y)) return true;
  for (int ring = 1; ring <= kSnapCells; ++ring) {
    int bestX = 0, bestY = 0, bestD = std::numeric_limits<int>::max();
    for (int j = -ring; j <= ring; ++j)
      for (int i = -ring; i <= ring; ++i) {
        if (std::max(std::abs(i), std::abs(j)) != ring || !grid.Free(x + i, y + j)) continue;
        const int d = i * i + j * j;
        if (d < bestD) {
          bestD = d;
          bestX = x + i;
          bestY = y + j;
        }
      }
    if (bestD != std::numeric_limits<int>::max()) {
      x = bestX;
      y = bestY;
      return true;
    }
  }
  return false;
}

// The open cells form a binary min-heap on the estimated total, each cell knowing its slot, so
// a cheaper way to an open cell moves its entry up instead of adding a second one. An entry is
// the total's bits over the cell's index: totals are never negative, so their bits order as the
// numbers do and one integer comparison orders two entries.
uint64_t RouteSearch::HeapEntry(float total, int cell) {
  return uint64_t{std::bit_cast<uint32_t>(total)} << 32 | static_cast<uint32_t>(cell);
}

void RouteSearch::SiftUp(int slot) {
  const uint64_t e = heap_[slot];
  while (slot > 0) {
    const int parent = (slot - 1) / 2;
    if (heap_[parent] <= e) break;
    heap_[slot] = heap_[parent];
    nodes_[heap_[slot] & 0xffffffffu].heapSlot = slot;
    slot = parent;
  }
  heap_[slot] = e;
  nodes_[e & 0xffffffffu].heapSlot = slot;
}

int RouteSearch::PopCheapest() {
  const int top = static_cast<int>(heap_[0] & 0xffffffffu);
  const uint64_t last = heap_.back();
  heap_.pop_back();
  const int size = static_cast<int>(heap_.size());
  if (size > 0) {
    int slot = 0;
    for (;;) {
      int child = 2 * slot + 1;
      if (child >= size) break;
      if (child + 1 < size && heap_[child + 1] < heap_[child]) ++child;
      if (heap_[child] >= last) break;
      heap_[slot] = heap_[child];
      nodes_[heap_[slot] & 0xffffffffu].heapSlot = slot;
      slot = child;
    }
    heap_[slot] = last;
    nodes_[last & 0xffffffffu].heapSlot = slot;
  }
  return top;
}

PathResult RouteSearch::Find(const PathGrid& grid, Vec2 start, Vec2 end) {
  PathResult result;
  int sx, sy, ex, ey;
  if (!grid.CellOf(start, sx, sy) || !grid.CellOf(end, ex, ey)) return result;
  const bool startInCell = grid.Free(sx, sy), endInCell = grid.Free(ex, ey);
  if (!Snap(grid, sx, sy) || !Snap(grid, ex, ey)) return result;

  // The search runs on a copy of the grid with a blocked border, so no step needs a bounds test.
  const int w = grid.width + 2;
  const size_t cells = static_cast<size_t>(w) * (grid.height + 2);
  if (nodes_.size() != cells || padded_.size() != cells || paddedFrom_ != grid.serial ||
      grid.serial == 0) {
    nodes_.assign(cells, Node{});
    padded_.assign(cells, 1);
    for (int y = 0; y < grid.height; ++y)
      for (int x = 0; x < grid.width; ++x)
        padded_[(y + 1) * w + x + 1] = grid.blocked[y * grid.width + x];
    paddedFrom_ = grid.serial;
    stamp_ = 0;
  }
  if (++stamp_ == 0) {  // wrapped: old marks would look current
    std::fill(nodes_.begin(), nodes_.end(), Node{});
    stamp_ = 1;
  }
  const int goal = (ey + 1) * w + ex + 1, first = (sy + 1) * w + sx + 1;
  constexpr float kDiagonal = 1.41421356f;
  // Octile distance, a thousandth over: among equally good cells the one nearer the goal goes
  // first, so an open field is crossed straight instead of swept (routes stay within 0.1 % of
  // the shortest).
  auto estimate = [&](int x, int y) {
    const int dx = std::abs(x - ex - 1), dy = std::abs(y - ey - 1);
    return 1.001f * (static_cast<float>(std::max(dx, dy)) + (kDiagonal - 1) * std::min(dx, dy));
  };
  heap_.clear();
  nodes_[first] = Node{0, -1, stamp_, 0, 0};
  heap_.push_back(HeapEntry(estimate(sx + 1, sy + 1), first));
  bool found = false;
  const uint8_t* blocked = padded_.data();
  while (!heap_.empty()) {
    const int cur = PopCheapest();
    Node& at = nodes_[cur];
    at.closed = stamp_;
    if (cur == goal) {
      found = true;
      break;
    }
    const int cx = cur % w, cy = cur / w;
    const float base = at.cost;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int next = cur + dy * w + dx;
        if ((dx == 0 && dy == 0) || blocked[next]) continue;
        if (dx != 0 && dy != 0 && (blocked[cur + dx] || blocked[cur + dy * w])) continue;
        Node& n = nodes_[next];
        if (n.closed == stamp_) continue;
        const float g = base + (dx != 0 && dy != 0 ? kDiagonal : 1.f);
        const bool open = n.seen == stamp_;
        if (open && g >= n.cost) continue;
        n.seen = stamp_;
        n.cost = g;
        n.parent = cur;
        const uint64_t e = HeapEntry(g + estimate(cx + dx, cy + dy), next);
        if (open) {
          heap_[n.heapSlot] = e;  // cheaper than before: it can only rise
        } else {
          n.heapSlot = static_cast<int32_t>(heap_.size());
          heap_.push_back(e);
        }
        SiftUp(nodes_[next].heapSlot);
      }
  }
  if (!found) return result;

  std::vector<Vec2> points;
  for (int at = goal; at != -1; at = nodes_[at].parent)
    points.push_back(grid.Center(at % w - 1, at / w - 1));
  std::reverse(points.begin(), points.end());
  if (startInCell) points.front() = start;
  if (endInCell) {
    if (points.size() == 1)
      points.push_back(end);
    else
      points.back() = end;
  }

  // Pull the route straight: from each kept point, go on to the farthest point in a clear line.
  // The next grid step is always taken, clear or not, so the route never stalls.
  result.vectorPath.push_back(Vec3{points[0], 0});
  size_t anchor = 0;
  while (anchor + 1 < points.size()) {
    size_t reach = anchor + 1;
    while (reach + 1 < points.size() && grid.LineFree(points[anchor], points[reach + 1])) ++reach;
    result.vectorPath.push_back(Vec3{points[reach], 0});
    anchor = reach;
  }
  result.error = false;
  return result;
}

}  // namespace sky
