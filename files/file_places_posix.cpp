// file_places_posix.cpp — regular files only, and writing aside, on POSIX.
//
// The temporary lies in the target's own folder (after following symbolic
// links), so the final rename stays within one file system and is atomic:
// a reader sees the former file or the new one, never a part. Windows has
// its own file (file_places_win.cpp): there rename refuses an existing
// target, and there are no FIFOs to guard against, only devices such as NUL
// or CON.
#include "file_places.h"
#include "file_places_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMaxLinkHops = 40;        // as the kernel's own limit
constexpr size_t kMaxTempBase = 200;    // leaves room in a 255-byte name

// The name a write to `path` really reaches: links are followed one hop at
// a time, so that a link to a file that does not exist yet names that file.
std::string follow_links(const char* path) {
  std::string name = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(name.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return name;
    std::string to(buffer.data(), static_cast<size_t>(n));
    const size_t slash = name.find_last_of('/');
    if (to[0] != '/' && slash != std::string::npos) to = name.substr(0, slash + 1) + to;
    name = to;
  }
  return name;  // still a link: the caller refuses it
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FILE* open_regular_file(const char* path, bool* not_a_file) {
  if (not_a_file != nullptr) *not_a_file = false;
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return nullptr;
  if (!S_ISREG(st.st_mode)) {
    if (not_a_file != nullptr) *not_a_file = true;
    return nullptr;
  }
  // The name may be swapped for a FIFO between the look and the open: with
  // O_NONBLOCK the open cannot wait for a writer, and the look at what was
  // really opened decides.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (not_a_file != nullptr) *not_a_file = true;
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "r");
  if (file == nullptr) close(fd);
  return file;
}

FileKind file_kind(const char* path) {
  struct stat st;
  if (path == nullptr) return kFileMissing;
  if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? kFileMissing : kFileUnreachable;
  if (S_ISREG(st.st_mode)) return kFileRegular;
  if (S_ISDIR(st.st_mode)) return kFileFolder;
  if (S_ISFIFO(st.st_mode)) return kFileFifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return kFileDevice;
  return kFileOther;
}

bool same_file(const char* a, const char* b) {
  struct stat first, second;
  if (a == nullptr || b == nullptr || stat(a, &first) != 0 || stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int aside_open(const char* path, AsideFile* file) {
  *file = AsideFile{};
  file->target = follow_links(path);
  struct stat st;
  file->replaces = lstat(file->target.c_str(), &st) == 0;
  if (file->replaces && !S_ISREG(st.st_mode)) return kAsideNotRegular;
  if (file->replaces && access(file->target.c_str(), W_OK) != 0) return kAsideNotWritable;

  const size_t slash = file->target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : file->target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? file->target : file->target.substr(slash + 1);
  std::string temp = folder + "." + base.substr(0, kMaxTempBase) + ".XXXXXX";
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) return kAsideNoTemp;
  fchmod(fd, file->replaces ? (st.st_mode & 07777) : new_file_mode());
  file->out = fdopen(fd, "w");
  if (file->out == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return kAsideNoTemp;
  }
  file->temp = temp;
  return kAsideOpened;
}

int sync_stream(FILE* out) { return fsync(fileno(out)); }

int move_over(const std::string& from, const std::string& to) {
  // A rename replaces a target that others hold open: they keep the old file.
  return std::rename(from.c_str(), to.c_str()) == 0 ? kAsideInPlace : kAsideNotMoved;
}

void remove_file(const std::string& name) { unlink(name.c_str()); }
