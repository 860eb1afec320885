// spawnstub.cpp — a stub program: hands its name and command line to ZEBSpawnv_.
//
// The GUI layer's launcher mode starts the real program this stub stands for
// (see tools/README.md) and waits for it; its result is our exit code as it
// stands. A failure (-1) is seen by the parent as exit status 255.
#include "vorkagui.h"

namespace {
constexpr int kSpawnLauncher = 4194304;  // ZEBSpawnv_ mode: start the program behind a stub and wait
}  // namespace

int main(int /*argc*/, char** argv) { return ZEBSpawnv_(kSpawnLauncher, argv[0], argv); }
