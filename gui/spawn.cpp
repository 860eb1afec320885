// spawn.cpp — ZEBSpawnv_: the mode chosen, the call traced; the starting
// itself is the platform's (spawn.h).
#include "spawn.h"

#include "trace.h"
#include "vorkagui.h"

namespace {

constexpr int kSpawnNoWait = 0;          // start, do not wait
constexpr int kSpawnLauncher = 4194304;  // start the program behind a stub and wait

int spawn(int mode, const char* path, char* const argv[]) {
  if (path == nullptr || *path == '\0' || argv == nullptr) return -1;
  switch (mode) {
    case kSpawnNoWait:
      return vorkagui::spawn_no_wait(path, argv);
    case kSpawnLauncher:
      return vorkagui::spawn_launcher(path, argv);
    default:
      return -1;
  }
}

}  // namespace

// The trace line is written when the call returns, in this process only: a
// child on Linux ends in execv or _exit and never reaches it.
extern "C" int ZEBSpawnv_(int mode, const char* path, char* const argv[]) {
  vorkagui::Trace t("ZEBSpawnv_");
  t << mode << path;
  t.argv(argv, -1);
  return t.result(spawn(mode, path, argv));
}
