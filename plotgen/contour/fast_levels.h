// fast_levels.h — worker threads that build the levels of the fast engine
// side by side (fast_levels.cpp).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct FastState;

/// For tests: the pieces of a level that are queued together (0: the
/// normal count). Small batches make a level's pieces pass many workers.
void fast_levels_set_batch(size_t pieces);

class LevelWorkers {
 public:
  LevelWorkers();
  LevelWorkers(const LevelWorkers&) = delete;
  LevelWorkers& operator=(const LevelWorkers&) = delete;
  ~LevelWorkers();

  /// `threads` - 1 workers (the adding thread is the last of the `threads`,
  /// see fast_levels.cpp) for the levels of `states`, one state per level;
  /// false when no thread could be started. Throws std::bad_alloc.
  bool start(const std::vector<FastState*>& states, int threads);
  /// Queues a piece of `level` (checked by the caller); may wait for room.
  /// Throws std::bad_alloc.
  void add(int level, int n, const float* x, const float* y, const int* codes,
           const float* values);
  /// Queues finishing of levels first … end − 1 and waits until no level
  /// has work left; false when memory ran out on a worker.
  bool finish(int flags, int first_level, int end_level);
  /// Memory ran out on a worker.
  bool failed();
  /// Drops the queued work and waits until no worker runs.
  void abandon();
  /// Drops the queued work and ends the workers.
  void stop();
  /// Builds what is queued or still open for `level` and waits until no
  /// worker has the level; its records may then be freed.
  void settle(int level);

 private:
  struct Batch;
  struct Level;
  static constexpr int kMaxBatchCorners = 32;

  void work();
  bool run_one(std::unique_lock<std::mutex>& lock);
  bool level_idle(int level) const;
  int take_level();
  void queue_open(Level& l);
  void drop_work();
  void wait_idle(std::unique_lock<std::mutex>& lock);
  void run_batch(FastState* state, int level, const Batch& batch);
  void keep_spare(Batch&& batch);
  void run_finish(FastState* state, int flags);
  void note_failure();

  std::vector<Level> levels_;
  std::vector<Batch> spare_;  // emptied batches, their memory kept
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_, room_;
  size_t queued_ = 0;
  size_t max_queued_ = 0;
  int next_ = 0;
  int finish_flags_ = 0;
  bool stopping_ = false;
  // Read by every add without the lock: set once, under it, and a piece
  // queued after a failure is dropped with the rest.
  std::atomic<bool> failed_{false};
};
