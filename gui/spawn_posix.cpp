// spawn_posix.cpp — starting programs: ZEBSpawnv_ by fork and execv, never through a shell.
//
// The caller's argument vector goes to execv as it stands, so an argument
// with blanks stays one entry. The hard part is knowing whether the program
// really started: fork succeeds before execv can fail. Every start therefore
// carries a close-on-exec pipe. A successful execv closes the child's end
// unseen and the parent reads end of file; a failed one writes its errno into
// the pipe before the child ends. The parent reads until every writer is
// gone, so the answer is certain before ZEBSpawnv_ returns.
//
// Modes:
//   0        start and return at once with the process id of the program.
//            The program is started by a short-lived middle child (double
//            fork): the middle child is reaped here at once and the program
//            is adopted by init, so no zombie is left and SIGCHLD is not
//            touched.
//   4194304  launcher mode of a stub: start the real program the stub stands
//            for, wait for it and return its exit status (128 + the signal
//            number when a signal ended it). The real program has the stub's
//            base name and lives in $VORKAGUI_LAUNCH_DIR, or else in the
//            folder real/ below the program directory. A target that is the
//            running stub itself (same file, by device and inode) is refused.
// Any other mode, and every failure: -1.
#include "vorkagui.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "spawn.h"

namespace {

constexpr const char* kLaunchDirVariable = "VORKAGUI_LAUNCH_DIR";
constexpr const char* kLaunchSubfolder = "real";

// Records a child writes into the start pipe: {kind, value}.
enum ReportKind { kReportPid = 1, kReportErrno = 2 };

struct StartResult {
  pid_t pid = -1;  // the started program, -1 when it did not start
  int error = 0;   // errno of the failed step, 0 when it started
};

// Child side: only async-signal-safe calls from here on.
void report(int fd, int kind, int value) {
  const int record[2] = {kind, value};
  ssize_t written = write(fd, record, sizeof record);
  (void)written;  // nobody is left to tell when the pipe itself fails
}

[[noreturn]] void exec_or_report(int fd, const char* path, char* const argv[]) {
  execv(path, argv);
  report(fd, kReportErrno, errno);
  _exit(127);
}

pid_t wait_for(pid_t pid, int* status) {
  pid_t done;
  do {
    done = waitpid(pid, status, 0);
  } while (done < 0 && errno == EINTR);
  return done;
}

// Reads the children's reports until every write end of the pipe is closed.
void read_reports(int fd, StartResult* result) {
  int record[2];
  size_t filled = 0;
  for (;;) {
    ssize_t got = read(fd, reinterpret_cast<char*>(record) + filled, sizeof record - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
    if (filled < sizeof record) continue;
    filled = 0;
    if (record[0] == kReportPid) result->pid = record[1];
    if (record[0] == kReportErrno) result->error = record[1];
  }
}

// Starts `path` with `argv`. With `detach` the program runs as a grandchild
// that this process never has to reap; otherwise it is our child, to be
// waited for by the caller.
StartResult start_program(const char* path, char* const argv[], bool detach) {
  StartResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    result.error = errno;
    return result;
  }
  std::fflush(nullptr);  // our buffered output comes before the program's
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (detach) {
      const pid_t grandchild = fork();
      if (grandchild < 0) {
        report(fds[1], kReportErrno, errno);
        _exit(127);
      }
      if (grandchild > 0) {
        report(fds[1], kReportPid, grandchild);
        _exit(0);
      }
    }
    exec_or_report(fds[1], path, argv);
  }
  const int fork_error = errno;
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    result.error = fork_error;
    return result;
  }
  if (!detach) result.pid = child;
  read_reports(fds[0], &result);
  close(fds[0]);

  if (detach) {
    wait_for(child, nullptr);  // the middle child has already ended
  } else if (result.error != 0) {
    wait_for(child, nullptr);
  }
  if (result.error != 0) {
    result.pid = -1;
  } else if (result.pid < 0) {
    result.error = ECHILD;  // the middle child died without a word
  }
  return result;
}

// ---- launcher mode ----

std::string executable_directory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return self.parent_path().string();
}

// Where the real programs behind stubs live; empty when unknown.
std::string launch_directory() {
  const char* chosen = std::getenv(kLaunchDirVariable);
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const char* program_dir = CurOb_Programpath_();
  const std::string base = program_dir != nullptr ? program_dir : executable_directory();
  if (base.empty()) return std::string();
  return base + "/" + kLaunchSubfolder;
}

// True when `target` is the running program itself, or when that cannot be
// ruled out: a stub that started itself would go on starting itself forever.
bool is_self(const std::string& target) {
  struct stat self, other;
  if (stat("/proc/self/exe", &self) != 0) return true;
  if (stat(target.c_str(), &other) != 0) return false;  // execv will say why
  return self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

}  // namespace

namespace vorkagui {

int spawn_no_wait(const char* path, char* const argv[]) {
  const StartResult started = start_program(path, argv, true);
  return started.error == 0 ? static_cast<int>(started.pid) : -1;
}

int spawn_launcher(const char* path, char* const argv[]) {
  const char* slash = std::strrchr(path, '/');
  const std::string name = slash != nullptr ? slash + 1 : path;
  const std::string directory = launch_directory();
  if (name.empty() || directory.empty()) {
    std::fprintf(stderr, "Programm %s kann nicht gestartet werden (kein Programmverzeichnis).\n",
                 path);
    return -1;
  }
  const std::string target = directory + "/" + name;
  if (is_self(target)) {
    std::fprintf(stderr, "Programm %s kann nicht gestartet werden (es ist dieser Starter selbst).\n",
                 target.c_str());
    return -1;
  }
  const StartResult started = start_program(target.c_str(), argv, false);
  if (started.error != 0) {
    std::fprintf(stderr, "Programm %s kann nicht gestartet werden (%s).\n", target.c_str(),
                 std::strerror(started.error));
    return -1;
  }
  int status = 0;
  if (wait_for(started.pid, &status) < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace vorkagui
