// spawn.h — the two ways ZEBSpawnv_ starts a program; spawn_posix.cpp and
// spawn_win.cpp each build them for their platform, spawn.cpp chooses by mode
// and traces the call.
#pragma once

namespace vorkagui {

/// Mode 0: starts the program and returns its process id at once; -1 when it
/// could not be started.
int spawn_no_wait(const char* path, char* const argv[]);
/// Mode 4194304: starts the real program the stub `path` stands for, waits
/// for it and returns its exit status; -1 when it could not be started.
int spawn_launcher(const char* path, char* const argv[]);

}  // namespace vorkagui
