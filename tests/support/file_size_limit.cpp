// file_size_limit.cpp — runs a program that may write files only up to a size.
//
//   file_size_limit BYTES PROGRAM [ARGUMENTS...]
//
// Sets RLIMIT_FSIZE to BYTES and ignores SIGXFSZ, then becomes PROGRAM. Every
// write that would take a regular file past BYTES then fails with EFBIG,
// exactly like a write to a full disk, at the byte the test chooses; pipes and
// devices are not affected. The ignored signal survives the exec.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: file_size_limit BYTES PROGRAM [ARGUMENTS...]\n");
    return 125;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long bytes = std::strtoull(argv[1], &end, 10);
  if (errno != 0 || *end != '\0' || argv[1][0] == '-') {
    std::fprintf(stderr, "file_size_limit: not a size: %s\n", argv[1]);
    return 125;
  }
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 125;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
    std::fprintf(stderr, "file_size_limit: %s\n", std::strerror(errno));
    return 125;
  }
  execv(argv[2], argv + 2);
  std::fprintf(stderr, "file_size_limit: cannot run %s: %s\n", argv[2], std::strerror(errno));
  return 127;
}
