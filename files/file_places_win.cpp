// file_places_win.cpp — regular files only, and writing aside, on Windows.
//
// File names are native text (program_args.h: UTF-8 here) and go to the
// wide API converted, so a name with characters CP850 lacks still opens.
// The temporary lies in the target's own folder, so the final move stays on
// one volume: MoveFileExW with MOVEFILE_REPLACE_EXISTING replaces the target
// in one step (rename would refuse an existing target, and every save after
// the first would fail), and MOVEFILE_WRITE_THROUGH returns only when the
// move is on the disk.
//
// Windows has no FIFOs, but it has devices under fixed names in every folder
// (NUL, CON, COM1, ...) and named pipes; GetFileType tells a file on a disk
// from those, which are refused like a folder. Files are opened in binary
// mode: the text mode of the C runtime would end a file at its first byte
// 0x1A and rewrite line ends behind the readers' and writers' backs.
// Reading follows symbolic links by itself. A move would replace a link,
// so a name that is a link (a reparse point) is resolved to the file it
// names before writing aside, as on POSIX; a link to nothing is replaced.
// A move over a file that another program holds open without sharing its
// deletion fails; that is told apart from a failing disk (kAsideInUse), so
// the message can say who keeps the file.
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "file_places.h"
#include "file_places_platform.h"
#include "program_args.h"

namespace {

constexpr int kMaxTempAttempts = 100;  // names taken by other runs before giving up
constexpr size_t kMaxTempBase = 200;   // leaves room in a 255-character name

std::wstring wide(const std::string& name) { return native_to_wide(name); }

// What a name refers to, looked at without opening it for data.
FileKind kind_of(const std::wstring& name, DWORD* attributes) {
  *attributes = GetFileAttributesW(name.c_str());
  if (*attributes == INVALID_FILE_ATTRIBUTES) {
    // A device answers no attributes under some Windows versions; only a
    // name that really is not there counts as missing.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return kFileMissing;
  } else if ((*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return kFileFolder;
  }
  HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return *attributes == INVALID_FILE_ATTRIBUTES ? kFileMissing : kFileRegular;
  }
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  switch (type) {
    case FILE_TYPE_DISK:
      return kFileRegular;
    case FILE_TYPE_CHAR:
      return kFileDevice;
    case FILE_TYPE_PIPE:
      return kFileFifo;
    default:
      return kFileOther;
  }
}

// The volume and file id of an existing name; false when it has none.
bool file_id(const std::wstring& name, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return known;
}

// The file a write to `path` really reaches. Only a name that is a reparse
// point is resolved, so every other write goes on under the name given.
std::string followed_target(const std::string& path) {
  const std::wstring name = wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring final_name(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(handle, &final_name[0], static_cast<DWORD>(final_name.size()), 0);
  if (n >= final_name.size()) {
    final_name.resize(n + 1);
    n = GetFinalPathNameByHandleW(handle, &final_name[0], static_cast<DWORD>(final_name.size()), 0);
  }
  CloseHandle(handle);
  if (n == 0 || n >= final_name.size()) return path;
  return wide_to_native(std::wstring_view(final_name.data(), n));
}

// A stdio stream on an open handle; the handle is closed when that fails.
FILE* stream_of(HANDLE handle, int flags, const char* mode) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* file = _fdopen(fd, mode);
  if (file == nullptr) _close(fd);
  return file;
}

}  // namespace

int move_fault(unsigned long error) {
  // A program that opened the target without sharing its deletion (a
  // viewer, an editor) makes the move fail with one of these. aside_open
  // has already refused a read-only target, so a denied access here is the
  // open file as well.
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
      return kAsideInUse;
    default:
      return kAsideNotMoved;
  }
}

FILE* open_regular_file(const char* path, bool* not_a_file) {
  if (not_a_file != nullptr) *not_a_file = false;
  if (path == nullptr) return nullptr;
  const std::wstring name = wide(path);
  DWORD attributes = 0;
  const FileKind kind = kind_of(name, &attributes);
  if (kind == kFileMissing) return nullptr;
  if (kind != kFileRegular) {
    if (not_a_file != nullptr) *not_a_file = true;
    return nullptr;
  }
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // The name may have been swapped between the look and the open: what was
  // really opened decides.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    if (not_a_file != nullptr) *not_a_file = true;
    CloseHandle(handle);
    return nullptr;
  }
  return stream_of(handle, _O_RDONLY | _O_BINARY, "rb");
}

FileKind file_kind(const char* path) {
  if (path == nullptr) return kFileMissing;
  DWORD attributes = 0;
  return kind_of(wide(path), &attributes);
}

bool same_file(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  BY_HANDLE_FILE_INFORMATION first, second;
  if (!file_id(wide(a), &first) || !file_id(wide(b), &second)) return false;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

int aside_open(const char* path, AsideFile* file) {
  *file = AsideFile{};
  file->target = followed_target(path);
  const std::wstring target = wide(file->target);
  DWORD attributes = 0;
  const FileKind kind = kind_of(target, &attributes);
  file->replaces = kind != kFileMissing;
  if (file->replaces && kind != kFileRegular) return kAsideNotRegular;
  if (file->replaces && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return kAsideNotWritable;
  }

  const size_t slash = file->target.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : file->target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? file->target : file->target.substr(slash + 1);
  const std::string stem = folder + "." + base.substr(0, kMaxTempBase) + "." + std::to_string(GetCurrentProcessId());
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    const std::string temp = stem + "-" + std::to_string(attempt) + ".tmp";
    HANDLE handle = CreateFileW(wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return kAsideNoTemp;
    }
    file->out = stream_of(handle, _O_WRONLY | _O_BINARY, "wb");
    if (file->out == nullptr) {
      DeleteFileW(wide(temp).c_str());
      return kAsideNoTemp;
    }
    file->temp = temp;
    return kAsideOpened;
  }
  return kAsideNoTemp;
}

int sync_stream(FILE* out) { return _commit(_fileno(out)); }

int move_over(const std::string& from, const std::string& to) {
  const DWORD how = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), how) != 0) return kAsideInPlace;
  return move_fault(GetLastError());
}

void remove_file(const std::string& name) { DeleteFileW(wide(name).c_str()); }
