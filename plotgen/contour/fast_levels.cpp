// fast_levels.cpp — the levels of the fast engine built side by side.
//
// A piece joins only regions of its own level, and finishing a region looks
// at nothing outside it; so every level can have a state of its own (pools,
// index, scratch) and be built on whichever worker thread is free, with the
// regions, rings and vertices it would get on one thread.
//
// The thread that adds the pieces (reading and banding, in triangle order)
// copies each into its level's open batch; a full batch joins the level's
// queue. A level is worked on by one worker at a time, its batches in the
// order they were queued, so every level sees its pieces in the order they
// were added. Finishing is one more task at the end of each level's queue;
// the adding thread takes its share of them and waits for the rest, then
// reads the regions out as always. The adding thread counts as one of the
// threads: with N threads there are N - 1 workers, and where the queue is
// full the adding thread builds a batch itself instead of waiting (two
// workers beside a busy reader would only take turns on two cores). Queued
// batches are few: reading waits for the workers, or works with them,
// rather than holding the data of the whole plot.
//
// Memory that runs out on a worker empties that level and marks the store
// failed; the adding thread sees it at its next add or at finishing and
// reports it there.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "fast_levels.h"
#include "fast_store_internal.h"

namespace {

constexpr size_t kBatchPieces = 4096;
std::atomic<size_t> g_batch_pieces{kBatchPieces};

}  // namespace

void fast_levels_set_batch(size_t pieces) { g_batch_pieces = pieces == 0 ? kBatchPieces : pieces; }

// Added pieces as they came, corners in a row.
struct LevelWorkers::Batch {
  struct Corner {
    float x, y, value;
    int code;
  };
  std::vector<int> counts;
  std::vector<Corner> corners;
  void clear() {
    counts.clear();
    corners.clear();
  }
};

struct LevelWorkers::Level {
  FastState* state = nullptr;  // owned by the store
  std::deque<Batch> queue;
  Batch open;
  bool busy = false;         // a worker has it
  bool finish_due = false;   // finishing is queued after its batches
};

LevelWorkers::LevelWorkers() = default;

LevelWorkers::~LevelWorkers() { stop(); }

bool LevelWorkers::start(const std::vector<FastState*>& states, int threads) {
  const int workers = threads - 1;  // the adding thread is one of the threads
  levels_.resize(states.size());
  for (size_t level = 0; level < states.size(); ++level) levels_[level].state = states[level];
  max_queued_ = 4 * static_cast<size_t>(threads) + 4;
  try {
    for (int t = 0; t < workers; ++t) workers_.emplace_back(&LevelWorkers::work, this);
  } catch (const std::system_error&) {
    if (workers_.empty()) return false;  // the caller builds on its own thread
  }
  return true;
}

void LevelWorkers::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    drop_work();
  }
  work_ready_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

void LevelWorkers::settle(int level) {
  std::unique_lock<std::mutex> lock(mutex_);
  queue_open(levels_[static_cast<size_t>(level)]);
  while (!level_idle(level)) {
    if (!run_one(lock)) room_.wait(lock);
  }
}

bool LevelWorkers::level_idle(int level) const {
  const Level& l = levels_[static_cast<size_t>(level)];
  return !l.busy && l.queue.empty() && !l.finish_due;
}

void LevelWorkers::drop_work() {
  for (Level& l : levels_) {
    queued_ -= l.queue.size();
    l.queue.clear();
    l.open.clear();
    l.finish_due = false;
  }
}

void LevelWorkers::add(int level, int n, const float* x, const float* y, const int* codes,
                       const float* values) {
  Level& l = levels_[static_cast<size_t>(level)];
  l.open.counts.push_back(n);
  for (int i = 0; i < n; ++i) {
    l.open.corners.push_back({x[i], y[i], values ? values[i] : 0.0f, codes ? codes[i] : kNoLimit});
  }
  if (l.open.counts.size() < g_batch_pieces.load(std::memory_order_relaxed)) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // Rather than wait for room, the adding thread builds a level itself.
  while (queued_ >= max_queued_ && !failed_) {
    if (!run_one(lock)) room_.wait(lock);
  }
  queue_open(l);
}

void LevelWorkers::queue_open(Level& l) {
  if (l.open.counts.empty()) return;
  l.queue.push_back(std::move(l.open));
  l.open = Batch();
  if (!spare_.empty()) {
    l.open = std::move(spare_.back());
    spare_.pop_back();
  }
  ++queued_;
  work_ready_.notify_one();
}

bool LevelWorkers::finish(int flags, int first_level, int end_level) {
  std::unique_lock<std::mutex> lock(mutex_);
  finish_flags_ = flags;
  for (int level = first_level; level < end_level; ++level) {
    Level& l = levels_[static_cast<size_t>(level)];
    queue_open(l);
    l.finish_due = true;
  }
  work_ready_.notify_all();
  // The adding thread finishes levels too, then waits for the last ones.
  while (run_one(lock)) {
  }
  wait_idle(lock);
  return !failed_;
}

void LevelWorkers::abandon() {
  std::unique_lock<std::mutex> lock(mutex_);
  drop_work();
  wait_idle(lock);
}

void LevelWorkers::wait_idle(std::unique_lock<std::mutex>& lock) {
  room_.wait(lock, [this] {
    for (int level = 0; level < static_cast<int>(levels_.size()); ++level) {
      if (!level_idle(level)) return false;
    }
    return true;
  });
}

// The next level with work that no worker has, going round from the last
// one taken, so that every level gets its turn; -1 when there is none.
int LevelWorkers::take_level() {
  const int count = static_cast<int>(levels_.size());
  for (int k = 1; k <= count; ++k) {
    const int level = (next_ + k) % count;
    const Level& l = levels_[static_cast<size_t>(level)];
    if (!l.busy && (!l.queue.empty() || l.finish_due)) {
      next_ = level;
      return level;
    }
  }
  return -1;
}

void LevelWorkers::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (run_one(lock)) continue;
    if (stopping_) return;
    work_ready_.wait(lock);
  }
}

bool LevelWorkers::run_one(std::unique_lock<std::mutex>& lock) {
  const int level = take_level();
  if (level < 0) return false;
  Level& l = levels_[static_cast<size_t>(level)];
  l.busy = true;
  if (!l.queue.empty()) {
    Batch batch = std::move(l.queue.front());
    l.queue.pop_front();
    --queued_;
    room_.notify_all();
    lock.unlock();
    run_batch(l.state, level, batch);
    batch.clear();
    lock.lock();
    keep_spare(std::move(batch));
  } else {
    l.finish_due = false;
    const int flags = finish_flags_;
    lock.unlock();
    run_finish(l.state, flags);
    lock.lock();
  }
  l.busy = false;
  room_.notify_all();
  return true;
}

// A spare batch keeps its buffers for the next one; with no memory left for
// the list of spares it is simply let go. Nothing that runs a batch may
// throw: a worker has no one to catch it, and a level left busy would never
// be waited for.
void LevelWorkers::keep_spare(Batch&& batch) {
  try {
    spare_.push_back(std::move(batch));
  } catch (const std::bad_alloc&) {
  }
}

void LevelWorkers::run_batch(FastState* state, int level, const Batch& batch) {
  fast_state() = state;
  float x[kMaxBatchCorners], y[kMaxBatchCorners], values[kMaxBatchCorners];
  int codes[kMaxBatchCorners];
  std::vector<float> long_x, long_y, long_values;
  std::vector<int> long_codes;
  size_t at = 0;
  for (const int n : batch.counts) {
    if (!state->failed) {
      try {
        float *px = x, *py = y, *pv = values;
        int* pc = codes;
        if (n > kMaxBatchCorners) {
          long_x.resize(static_cast<size_t>(n));
          long_y.resize(static_cast<size_t>(n));
          long_values.resize(static_cast<size_t>(n));
          long_codes.resize(static_cast<size_t>(n));
          px = long_x.data(), py = long_y.data(), pv = long_values.data(), pc = long_codes.data();
        }
        for (int i = 0; i < n; ++i) {
          const Batch::Corner& c = batch.corners[at + static_cast<size_t>(i)];
          px[i] = c.x, py[i] = c.y, pv[i] = c.value, pc[i] = c.code;
        }
        add_piece(level, n, px, py, pc, pv);
      } catch (const std::bad_alloc&) {
        give_up_levels();
        note_failure();
      }
    }
    at += static_cast<size_t>(n);
  }
  fast_state() = nullptr;
}

void LevelWorkers::run_finish(FastState* state, int flags) {
  fast_state() = state;
  fast_forget_nodes();
  try {
    if (!state->failed) finish_store(flags);
  } catch (const std::bad_alloc&) {
    give_up_levels();
    note_failure();
  }
  fast_state() = nullptr;
}

void LevelWorkers::note_failure() {
  std::lock_guard<std::mutex> lock(mutex_);
  failed_.store(true, std::memory_order_release);
  room_.notify_all();
}

bool LevelWorkers::failed() { return failed_.load(std::memory_order_acquire); }
