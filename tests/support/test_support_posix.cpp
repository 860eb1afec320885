// test_support_posix.cpp — temporary folders and program runs on Linux:
// mkdtemp, fork and execve, the program's output read through poll.
#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// Runs a program as a child process and gathers its output, exit code and peak memory. run_program
// prepares all strings first, forks, then serves the pipes from one poll loop until both outputs
// close or the time is up, and reaps the child last. The child gets a changed copy of this
// process's environment, whereas set_env alters this process itself and so what later runs
// inherit. TempDir makes a fresh folder for a test.
extern char** environ;

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the folder would land in the root of the file
  // system.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/q5test-XXXXXX";
  // mkdtemp replaces the six X in place, so it needs a writable buffer with its own NUL.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

namespace {

std::vector<std::string> make_environment(const EnvChanges& changes) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq == nullptr) continue;
    // Split at the first '=', so a value may hold more of them: A=b=c gives the name A and the
    // value b=c.
    env[std::string(static_cast<const char*>(*e), eq)] = eq + 1;
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      env[name] = *value;
    } else {
      // A change without a value removes the variable; one with an empty string keeps it, set to
      // nothing.
      env.erase(name);
    }
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : env) result.push_back(name + "=" + value);
  return result;
}

}  // namespace

RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const EnvChanges& env, const std::string& cwd, const std::string& input,
                      int timeout_seconds) {
  // Close-on-exec: tests run programs from several threads at once, and a
  // program started meanwhile by another thread must not inherit these ends.
  // If it kept a write end, this run would wait for an end of file that comes
  // only when that other program ends (dup2 clears the flag on 0, 1 and 2).
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // All allocation happens before fork: another thread may hold the heap lock at that moment, and
  // in the child nobody would release it.
  std::vector<std::string> environment = make_environment(env);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_copy;
  arg_copy.push_back(exe);
  arg_copy.insert(arg_copy.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : arg_copy) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    // execve resolves a relative exe after this chdir, so against cwd. Exit code 126 stands for a
    // folder that cannot be entered, 127 for a program that cannot be started.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // While this process kept a write end of its own, the reads below would never see end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Writing to a program that has stopped reading then fails with an error instead of ending the
  // whole test process.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  size_t written = 0;
  int in_fd = in_pipe[1];
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  bool killed = false;
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    // Waking every 100 ms lets the deadline be checked while the program is silent.
    int rc = poll(fds, static_cast<nfds_t>(n), 100);
    if (rc < 0 && errno != EINTR) break;
    const auto now = std::chrono::steady_clock::now();
    if (!killed && now > deadline) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // A process the program left behind may still hold its output open.
    if (killed && now > deadline + std::chrono::seconds(5)) break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      // Entries move up as pipes close, so each is known by its descriptor, not its index.
      if (fds[i].fd == in_fd) {
        ssize_t w = write(in_fd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[4096];
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      std::string& target = fds[i].fd == out_fd ? result.out : result.err;
      if (r > 0) {
        target.append(buffer, static_cast<size_t>(r));
      } else {
        close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);
  if (err_fd >= 0) close(err_fd);
  int status = 0;
  struct rusage usage {};
  // wait4 also returns the resource use of this one child; ru_maxrss is in kilobytes on Linux.
  wait4(pid, &status, 0, &usage);
  result.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // The shell's convention: a run ended by SIGKILL, signal 9, reports 137.
    result.exit_code = 128 + WTERMSIG(status);
  }
  return result;
}

std::string started_as(const std::string& exe) { return exe; }

void set_env(const std::string& name, const char* value) {
  if (value != nullptr) {
    ::setenv(name.c_str(), value, 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace testing_support
