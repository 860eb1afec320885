// settings_file.cpp — the settings record written aside, then put in place.
//
// The writing aside (temporary beside the target, links followed, the former
// file's permissions) is that of file_places.h. Only a target that is not a
// regular file differs from a plot: it is written as it stands.
#include "settings_file.h"

#include <cstdio>

#include "file_places.h"
#include "plot_settings.h"

namespace {

// A file that is not a regular one (a device, a pipe) cannot be replaced:
// it is written as it stands.
SaveResult write_in_place(const char* path) {
  FILE* file = in_place_open(path);
  if (file == nullptr) return SaveResult::kNotOpened;
  const bool written = write_settings(file, &g_settings) == 0;
  return in_place_close(file) == 0 && written ? SaveResult::kWritten : SaveResult::kFailed;
}

}  // namespace

SaveResult write_settings_file(const char* path) {
  AsideFile file;
  switch (aside_open(path, &file)) {
    case kAsideOpened:
      break;
    case kAsideNotRegular:
      return write_in_place(file.target.c_str());
    case kAsideNotWritable:
      return SaveResult::kNotOpened;
    default:
      // The folder takes no new file. A target that could be written in
      // place is not given up silently.
      return file.replaces ? SaveResult::kFailed : SaveResult::kNotOpened;
  }
  const bool written = write_settings(file.out, &g_settings) == 0;
  if (aside_close(&file) != 0 || !written) {
    aside_discard(&file);
    return SaveResult::kFailed;
  }
  switch (aside_put_in_place(&file)) {
    case kAsideInPlace:
      return SaveResult::kWritten;
    case kAsideInUse:
      return SaveResult::kInUse;
    default:
      return SaveResult::kFailed;
  }
}
