// settings_file.cpp — temporary file, then rename.
//
// The temporary lies in the target's own directory (after following a
// symbolic link), so the rename is atomic and a link stays a link. The new
// file gets the former file's permissions, or those a new file would get.
#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plot_settings.h"

namespace {

// Writes and closes `file`; false when anything failed on the way.
bool write_and_close(FILE* file) {
  bool ok = write_settings(file, &g_settings) == 0;
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

// Where the file really is: the target of a symbolic link, else the path.
std::string resolved(const char* path) {
  char buffer[PATH_MAX];
  if (realpath(path, buffer) != nullptr) return buffer;
  return path;
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A file that is not a regular one (a device, a pipe) cannot be replaced:
// it is written as it stands.
SaveResult write_in_place(const char* path) {
  FILE* file = std::fopen(path, "w");
  if (file == nullptr) return SaveResult::kNotOpened;
  return write_and_close(file) ? SaveResult::kWritten : SaveResult::kFailed;
}

}  // namespace

SaveResult write_settings_file(const char* path) {
  const std::string target = resolved(path);
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return write_in_place(target.c_str());
  if (exists && access(target.c_str(), W_OK) != 0) return SaveResult::kNotOpened;

  const size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    // The directory takes no new file. A target that could be written in
    // place is not given up silently.
    return exists ? SaveResult::kFailed : SaveResult::kNotOpened;
  }
  fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode());
  FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return SaveResult::kFailed;
  }
  if (!write_and_close(file) || std::rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return SaveResult::kFailed;
  }
  return SaveResult::kWritten;
}
