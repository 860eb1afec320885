// settings_file.h — writing the settings record to a file without risking it.
//
// The record is written to a temporary file beside the target and renamed
// over the target only when the whole file was written, flushed and closed
// without error. A write that fails half way therefore leaves the former
// file as it was.
#pragma once

enum class SaveResult {
  kWritten,    // the target holds the record
  kNotOpened,  // the target cannot be written at all: skipped, nothing changed
  kFailed,     // writing failed: nothing changed, the person must be told
  kInUse,      // another program holds the target open: nothing changed, the person must be told
};

/// Writes g_settings to `path`. A target that is not a regular file (a
/// device, say) is written directly, never replaced.
SaveResult write_settings_file(const char* path);
