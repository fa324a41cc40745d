#include "platform/grid_path_finding.h"

#include "core/game_config.h"
#include "core/layers.h"
#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace sky {

GridPathFinding::GridPathFinding(PathGridSettings s) : settings(s) {
  worker_ = std::thread([this] { Work(); });
}

GridPathFinding::~GridPathFinding() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

uint64_t GridPathFinding::BeginLevel(Scene& scene) {
  scene_ = &scene;
  ++level_;
  grid_.reset();
  waiting_.clear();
  std::lock_guard lock(mutex_);
  liveLevel_ = level_;
  return level_;
}

void GridPathFinding::EndLevel(uint64_t level) {
  if (level != level_ || !scene_) return;
  scene_ = nullptr;
  ++level_;
  grid_.reset();
  waiting_.clear();
  std::lock_guard lock(mutex_);
  liveLevel_ = level_;
}

const PathGrid* GridPathFinding::BuildGrid() {
  if (!scene_) return nullptr;
  if (!grid_) grid_ = std::make_shared<const PathGrid>(BuildPathGrid(*scene_, settings));
  return grid_.get();
}

uint64_t GridPathFinding::Request(Vec3 start, Vec3 end, PathCallback done) {
  const uint64_t ticket = nextTicket_++;
  waiting_[ticket] = Waiting{level_, std::move(done)};
  // A target inside the ground can never be reached; the world knows that exactly, the grid
  // only roughly. Such a request (or one without a level) fails without a search, and still
  // answers at the next Pump like any other.
  const bool hopeless =
      !BuildGrid() || scene_->physics().OverlapPoint(end.xy(), LayerMask::Of(Layers::Ground));
  if (hopeless) {
    Finish(Finished{ticket, level_, PathResult{}});
    return ticket;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{ticket, level_, grid_, start.xy(), end.xy()});
  }
  wake_.notify_one();
  return ticket;
}

void GridPathFinding::Cancel(uint64_t ticket) {
  waiting_.erase(ticket);
}

void GridPathFinding::Finish(Finished f) {
  std::lock_guard lock(mutex_);
  finished_.push_back(std::move(f));
}

void GridPathFinding::Pump() {
  std::vector<Finished> ready;
  {
    // Everything asked before this call is answered in it: the frame a route arrives in then
    // depends only on the frame it was asked in, not on how busy the machine is, so a run with
    // the same input replays exactly. The worker has had the rest of the asking frame for the
    // search, which takes well under a millisecond.
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    ready.swap(finished_);
  }
  for (Finished& f : ready) {
    auto it = waiting_.find(f.ticket);
    if (it == waiting_.end() || it->second.level != f.level || f.level != level_) continue;
    PathCallback done = std::move(it->second.done);
    waiting_.erase(it);  // before the call: the callback may well ask again
    if (done) done(f.result);
  }
}

bool GridPathFinding::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return jobs_.empty() && !busy_; });
}

void GridPathFinding::Work() {
  RouteSearch search;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (job.level != liveLevel_) {
      if (jobs_.empty()) idle_.notify_all();
      continue;
    }
    busy_ = true;
    lock.unlock();
    PathResult result = search.Find(*job.grid, job.start, job.end);
    job.grid.reset();
    lock.lock();
    busy_ = false;
    finished_.push_back(Finished{job.ticket, job.level, std::move(result)});
    if (jobs_.empty()) idle_.notify_all();
  }
}

GridPathFinding& GamePathFinding() {
  // The grid's cell size is a setting of the service; the configuration may tune it.
  static GridPathFinding service([] {
    PathGridSettings settings;
    settings.cellSize =
        static_cast<float>(TheGameConfig().Number("pathFinding", "cellSize", settings.cellSize));
    return settings;
  }());
  return service;
}

namespace {

// Ties the service to the level it belongs to; lives on an object of that level.
class LevelPathFinding final : public Behaviour {
 public:
  explicit LevelPathFinding(GridPathFinding& service) : service_(service) {}
  void Awake() override { level_ = service_.BeginLevel(scene()); }
  void Start() override { service_.BuildGrid(); }
  // Update runs after the frame's physics steps, so no callback lands inside one.
  void Update() override { service_.Pump(); }
  void OnDestroy() override { service_.EndLevel(level_); }

 private:
  GridPathFinding& service_;
  uint64_t level_ = 0;
};

}  // namespace

PathFinding& AttachLevelPathFinding(Scene& scene) {
  GridPathFinding& service = GamePathFinding();
  scene.CreateObject("PathFinding").AddComponent<LevelPathFinding>(service);
  return service;
}

}  // namespace sky
