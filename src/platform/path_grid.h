#pragma once
// The searchable picture of a level: a grid of cells over the ground colliders, each free or
// blocked for an agent of a given radius, and the search that finds routes across it. A grid is
// built on the main thread (it asks the physics world) and is read-only afterwards, so a worker
// thread may search it while the game runs.

#include <cstdint>
#include <vector>

#include "core/path_finding.h"
#include "engine/math.h"

namespace sky {

class Scene;

struct PathGridSettings {
  float cellSize = 0.5f;     // metres; raised when the level would need more than maxCells
  float agentRadius = 0.5f;  // the clearance every point of a free cell keeps from the ground
  float margin = 8.f;        // free space searched around the ground's bounds
  int maxCells = 1 << 20;
};

struct PathGrid {
  Vec2 origin{};  // lower-left corner of cell (0, 0)
  float cellSize = 1;
  int width = 0, height = 0;
  std::vector<uint8_t> blocked;  // row by row from the bottom; 1 = the agent does not fit
  uint64_t serial = 0;           // different for every grid BuildPathGrid makes

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  bool Free(int x, int y) const { return Inside(x, y) && blocked[y * width + x] == 0; }
  Vec2 Center(int x, int y) const {
    return {origin.x + (x + 0.5f) * cellSize, origin.y + (y + 0.5f) * cellSize};
  }
  // The cell holding `p`; false outside the grid.
  bool CellOf(Vec2 p, int& x, int& y) const;
  // True when every cell the segment touches is free (corners it passes exactly count both ways).
  bool LineFree(Vec2 a, Vec2 b) const;
};

// The grid over the enabled, solid colliders on the Ground layer, with their bounds grown by the
// margin. A level without ground gives an empty grid, on which every request fails.
PathGrid BuildPathGrid(Scene& scene, const PathGridSettings& settings);

// A* over the cells (8 neighbours, no diagonal past a blocked corner), the route then pulled
// straight wherever the grid shows a clear line. Keeps its work arrays between searches; one
// search at a time per object.
class RouteSearch {
 public:
  // A start or end in a blocked cell that is not inside ground moves to the nearest free cell
  // within this many cells; farther than that the request fails.
  static constexpr int kSnapCells = 4;

  PathResult Find(const PathGrid& grid, Vec2 start, Vec2 end);

 private:
  bool Snap(const PathGrid& grid, int& x, int& y) const;
  struct Node {
    float cost = 0;
    int32_t parent = -1;
    uint32_t seen = 0;     // == stamp_: cost and parent are this search's
    uint32_t closed = 0;   // == stamp_: expanded in this search
    int32_t heapSlot = 0;  // where an open cell's entry is in heap_
  };
  static uint64_t HeapEntry(float total, int cell);
  void SiftUp(int slot);
  int PopCheapest();
  std::vector<Node> nodes_;
  std::vector<uint8_t> padded_;  // the grid's cells with a blocked border, row by row
  uint64_t paddedFrom_ = 0;      // serial of the grid padded_ copies
  std::vector<uint64_t> heap_;
  uint32_t stamp_ = 0;
};

}  // namespace sky
