// file_places.h — how the programs open their files on the file system.
//
// Two promises, kept here and nowhere else:
// - A file that is read (the job file, a settings file) is a regular file.
//   A FIFO, device or folder under that name is refused without waiting on
//   it: opening a FIFO for reading would block until some writer comes.
// - A file that is written (a plot, a settings file) is written aside, into
//   a new temporary file beside its target, and put in place by renaming it
//   over the target only when it is complete. A run that fails, is killed or
//   meets a full disk leaves the former file as it was, and two runs writing
//   the same name leave one whole file, never a mix.
// Everything that differs between platforms (stat, mkstemp, rename, links,
// file identities) lives in file_places_posix.cpp and file_places_win.cpp.
// This library sits below every other but the code page's, so that every
// program writes its files through it and none needs a writer of its own.
//
// Every name this layer takes and gives is native text (program_args.h):
// UTF-8 on Windows, turned into UTF-16 only where a file is opened, moved or
// removed; the system's bytes on Linux.
//
// Results: 0 for success and non-zero for failure; aside_open names its
// failures (AsideOpenResult), and open_regular_file gives nullptr.
#pragma once

#include <cstdio>
#include <string>

/// Opens `path` for reading in text mode, only when it is a regular file.
/// Returns nullptr when it cannot be opened; *not_a_file (when given) tells
/// whether that was because the name is something else (FIFO, device,
/// folder), which is never opened in a way that could wait.
FILE* open_regular_file(const char* path, bool* not_a_file);

/// What a name stands for, links followed.
enum FileKind {
  kFileMissing = 0,      // nothing of that name (a link to nothing counts as missing)
  kFileRegular = 1,
  kFileFolder = 2,
  kFileFifo = 3,         // a FIFO (named pipe): reading it waits for a writer
  kFileDevice = 4,       // /dev/null, /dev/full, NUL, CON, ...
  kFileOther = 5,        // a socket or anything else that is no file
  kFileUnreachable = 6,  // it cannot be looked at (no permission for its folder, a loop of links)
};

/// What `path` names; looked at without opening it for data, so a FIFO
/// never makes this wait.
FileKind file_kind(const char* path);

/// True when `a` and `b` both exist and are the same file, however they are
/// spelt: through links, "./", another case on Windows, or a second hard
/// link. Compares device and inode on POSIX, volume and file id on Windows.
bool same_file(const char* a, const char* b);

/// Says on standard output that `path` was passed over because it is no
/// regular file.
void say_not_a_file(const char* path);

/// A file being written aside: `out` goes to `temp`, which becomes `target`.
struct AsideFile {
  FILE* out = nullptr;     // the open temporary, nullptr once closed
  std::string target;      // the name the file is put under (links followed)
  std::string temp;        // the temporary beside the target; "" once gone
  bool replaces = false;   // a regular file of the target's name exists
};

/// Why aside_open gave no file.
enum AsideOpenResult {
  kAsideOpened = 0,
  kAsideNotRegular = 1,   // the target exists and is not a regular file
  kAsideNotWritable = 2,  // the target exists and may not be written
  kAsideNoTemp = 3,       // no new file can be made in the target's folder
};

/// Starts writing `path` aside. On kAsideOpened `file->out` is open for
/// writing; the temporary has the mode of the file it will replace, or the
/// mode a new file would get. A symbolic link stays a link: the file it
/// points to (which may not exist yet) is the target.
int aside_open(const char* path, AsideFile* file);

/// Flushes, syncs and closes the temporary. Returns 0 when everything
/// written so far is on the disk, non-zero after any write error.
int aside_close(AsideFile* file);

/// Why aside_put_in_place left the target as it was.
enum AsidePutResult {
  kAsideInPlace = 0,   // the new file is in place
  kAsideNotMoved = 1,  // the temporary could not be renamed over the target
  kAsideInUse = 2,     // another program holds the target open and lets no one replace it (Windows)
};

/// Renames the closed temporary over the target. Returns kAsideInPlace when
/// the file is in place; otherwise the temporary is removed, the target
/// stays as it was, and the result (an AsidePutResult) says why.
int aside_put_in_place(AsideFile* file);

/// Closes (when open) and removes the temporary; the target stays as it was.
void aside_discard(AsideFile* file);

/// A target that is no regular file (a device) cannot be replaced: it is
/// written as it stands. Opens `path` (native text) for that; nullptr when
/// it cannot be opened.
FILE* in_place_open(const char* path);

/// Flushes, syncs and closes a file of in_place_open, as aside_close does a
/// temporary: 0 when everything written reached the disk.
int in_place_close(FILE* out);

/// The four aside calls as one table: a program hands on kAsideOnDisk, a
/// test or the fuzzing harness another table (a disk that fails, a file in
/// memory) without the writing code knowing.
struct AsideWriter {
  int (*open)(const char* path, AsideFile* file);  // aside_open: an AsideOpenResult
  int (*close)(AsideFile* file);                   // aside_close: 0 when all was written
  int (*put_in_place)(AsideFile* file);            // aside_put_in_place: an AsidePutResult
  void (*discard)(AsideFile* file);                // aside_discard: an older file stays
};
/// Files written aside and put in place on the file system.
extern const AsideWriter kAsideOnDisk;
