// address_space_limit.cpp — runs a program that may map only so much memory.
//
//   address_space_limit BYTES PROGRAM [ARGUMENTS...]
//
// Sets RLIMIT_AS to BYTES, then becomes PROGRAM. Once the program's mappings
// (code, heap, stacks, mapped blocks) would pass BYTES, malloc returns null,
// new throws std::bad_alloc and mmap fails, exactly as when a machine runs
// out of memory, without the test having to use up the machine's.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: address_space_limit BYTES PROGRAM [ARGUMENTS...]\n");
    return 125;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long bytes = std::strtoull(argv[1], &end, 10);
  if (errno != 0 || *end != '\0' || argv[1][0] == '-') {
    std::fprintf(stderr, "address_space_limit: not a size: %s\n", argv[1]);
    return 125;
  }
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0) return 125;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
  if (setrlimit(RLIMIT_AS, &limit) != 0) {
    std::fprintf(stderr, "address_space_limit: %s\n", std::strerror(errno));
    return 125;
  }
  execv(argv[2], argv + 2);
  std::fprintf(stderr, "address_space_limit: cannot run %s: %s\n", argv[2], std::strerror(errno));
  return 127;
}
