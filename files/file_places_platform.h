// file_places_platform.h — the three steps of writing aside that each
// platform takes its own way (file_places_posix.cpp, file_places_win.cpp),
// under the closing, putting in place and discarding that file_places.cpp
// keeps once for both.
#pragma once

#include <cstdio>
#include <string>

/// Everything written to `out` so far reaches the disk: 0 when it did.
int sync_stream(std::FILE* out);
/// Renames the file `from` over `to` in one step, replacing a file `to`:
/// an AsidePutResult (kAsideInPlace when it is done).
int move_over(const std::string& from, const std::string& to);
#ifdef _WIN32
/// What a failed MoveFileExW's GetLastError() means for the target: an
/// AsidePutResult.
int move_fault(unsigned long error);
#endif
/// Removes the file `name`; nothing happens when it is not there.
void remove_file(const std::string& name);
