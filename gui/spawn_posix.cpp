// spawn_posix.cpp — starting programs (placeholder: nothing can be started yet).
#include "vorkagui.h"

extern "C" int ZEBSpawnv_(int, const char*, char* const*) { return -1; }
