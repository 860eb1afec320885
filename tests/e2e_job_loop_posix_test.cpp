// e2e_job_loop_posix_test.cpp — plotgen's job loop with what only Linux
// has: links, FIFOs and devices as file names, a pseudo-terminal as
// standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_job_loop_fixture.h"
#include "test_support.h"

namespace {

using namespace testing_support;

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// An output name that is a link stays a link; the plot goes where it points
// (written aside there), and a failed plot leaves both as they were.
TEST_F(JobLoop, LinkedOutputStaysALinkAndItsTargetGetsThePlot) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_.file("plots")));
  write_file(dir_.file("plots/old.plt"), "older plot\n");
  ASSERT_EQ(symlink("plots/old.plt", dir_.file("failed.plt").c_str()), 0);
  ASSERT_EQ(symlink("plots/old.plt", dir_.file("made.plt").c_str()), 0);
  ASSERT_EQ(symlink("plots/new.plt", dir_.file("dangling.plt").c_str()), 0);

  RunResult r = run(failed_plot("failed.plt"));
  EXPECT_TRUE(is_link(dir_.file("failed.plt")));
  EXPECT_EQ(read_file(dir_.file("plots/old.plt")), "older plot\n");

  r = run(made_plot("made.plt") + made_plot("dangling.plt"));
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(is_link(dir_.file("made.plt")));
  EXPECT_TRUE(is_link(dir_.file("dangling.plt")));
  const std::string plot = read_file(dir_.file("plots/old.plt")).value_or("");
  EXPECT_EQ(plot.rfind("vorka-Linara (1.0)A", 0), 0u) << plot;
  EXPECT_EQ(read_file(dir_.file("plots/new.plt")), plot);
  EXPECT_EQ(names_in(dir_.file("plots")), (std::vector<std::string>{"new.plt", "old.plt"}));
}

// A name that is a FIFO, a device (through a link) or a folder is never
// written, replaced or deleted: the job cannot open its output.
TEST_F(JobLoop, OutputThatIsNoRegularFileIsRefusedAndLeftAlone) {
  ASSERT_EQ(mkfifo(dir_.file("fifo.plt").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", dir_.file("null.plt").c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", dir_.file("full.plt").c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir_.file("folder.plt")));
  for (const char* name : {"fifo.plt", "null.plt", "full.plt", "folder.plt"}) {
    SCOPED_TRACE(name);
    RunResult r = run(made_plot(name) + made_plot("good.plt"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(name) + "\nDateieröffnungsfehler (keine gewöhnliche Datei): " + name +
                         "\n");
    EXPECT_NE(trace().find("Fill_Message_(\"Der Plan kann nicht erzeugt werden\")"), std::string::npos);
    EXPECT_TRUE(file_exists(dir_.file("good.plt")));
  }
  struct stat st;
  EXPECT_TRUE(lstat(dir_.file("fifo.plt").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(is_link(dir_.file("null.plt")));
  EXPECT_TRUE(is_link(dir_.file("full.plt")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("folder.plt")));
  EXPECT_EQ(names_in(dir_.path()),
            (std::vector<std::string>{"MAKEPLOT.JOB", "fifo.plt", "folder.plt", "full.plt",
                                      "good.plt", "null.plt", "trace.txt"}));
}

// ---- files to read that are no files ------------------------------------

TEST_F(JobLoop, JobFileThatIsAFifoIsPassedOverAndNamed) {
  TempDir temp;
  TempDir home;
  ASSERT_EQ(mkfifo(temp.file("MAKEPLOT.JOB").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(home.file("KOVE")));
  // First a job file under HOME/KOVE as well, then a FIFO there too.
  for (bool home_job : {true, false}) {
    SCOPED_TRACE(home_job);
    if (home_job) {
      write_file(home.file("KOVE/MAKEPLOT.JOB"), failed_plot("x.plt"));
    } else {
      std::remove(home.file("KOVE/MAKEPLOT.JOB").c_str());
      ASSERT_EQ(mkfifo(home.file("KOVE/MAKEPLOT.JOB").c_str(), 0600), 0);
    }
    const EnvChanges env = dir_.environment(
        {{"TEMP", temp.path()}, {"HOME", home.path()}, {"DRAM", std::nullopt}, {"VORKAGUI_TRACE", trace_path()}});
    std::remove(trace_path().c_str());
    RunResult r = run_plotgen({}, env);
    EXPECT_EQ(r.exit_code, 0);
    const std::string named = "Keine gewöhnliche Datei, übergangen: " + temp.file("MAKEPLOT.JOB") + "\n";
    EXPECT_EQ(r.out.rfind(named, 0), 0u) << r.out;
    const bool sorry = trace().find("Fill_Message_(\"Sorry,\")") != std::string::npos;
    EXPECT_EQ(sorry, !home_job) << trace();
    if (home_job) {
      EXPECT_EQ(r.out, named + "unknown Typ\nPlan nicht erstellt: x.plt\n");
    }
  }
}

TEST_F(JobLoop, SettingsFileThatIsAFifoIsPassedOverAndNamed) {
  // The component file is a FIFO: the desktop file is read instead. The
  // desktop file a FIFO as well: the built-in values.
  TempDir dram;
  ASSERT_EQ(mkfifo(dir_.file("POS1.PPS").c_str(), 0600), 0);
  write_file(dram.file("PLOTPROP.PPS"), "#TITLE\n\xAE" "Firma\xAF\n");
  write_file(dir_.file("MAKEPLOT.JOB"), made_plot("a.plt"));
  const EnvChanges env = dir_.environment({{"DRAM", dram.path()}});
  RunResult r = run_plotgen({"POS1X"}, env);
  EXPECT_EQ(r.out, "Keine gewöhnliche Datei, übergangen: POS1.PPS\n");
  EXPECT_NE(read_file(dir_.file("a.plt")).value_or("").find("Firma"), std::string::npos);

  std::remove(dram.file("PLOTPROP.PPS").c_str());
  ASSERT_EQ(mkfifo(dram.file("PLOTPROP.PPS").c_str(), 0600), 0);
  r = run_plotgen({"POS1X"}, env);
  EXPECT_EQ(r.out, "Keine gewöhnliche Datei, übergangen: POS1.PPS\n"
                   "Keine gewöhnliche Datei, übergangen: " + dram.file("PLOTPROP.PPS") + "\n");
  EXPECT_EQ(read_file(dir_.file("a.plt")).value_or("").find("Firma"), std::string::npos);
}

// The environment of the summary runs: no desktop settings, no window.
EnvChanges environment_of(const RunFolder& folder) {
  return folder.environment({{"DRAM", std::nullopt}, {"DISPLAY", std::nullopt}, {"VORKAGUI_BACKEND", "terminal"}});
}

struct TerminalRun {
  int exit_code = -1;
  std::string out;       // standard output, a pipe
  std::string terminal;  // what reached the terminal that is standard error
};

// plotgen started with standard error on a pseudo-terminal of its own and
// standard output on a pipe.
struct StartedOnTerminal {
  pid_t child = -1;
  int out = -1;     // read end of standard output
  int master = -1;  // the terminal's other side
};

StartedOnTerminal start_with_terminal_stderr(const EnvChanges& env, const std::string& cwd) {
  StartedOnTerminal started;
  int master = -1, slave = -1, out[2];
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(out) != 0) return started;
  // Not into the programs started after this one: each run's ends are its own.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, 0) < 0 || dup2(out[1], 1) < 0 || dup2(slave, 2) < 0 || chdir(cwd.c_str()) != 0) {
      _exit(126);
    }
    close(master);
    close(slave);
    close(out[0]);
    close(out[1]);
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    execl(PLOTGEN_EXE, PLOTGEN_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  close(out[1]);
  started = {child, out[0], master};
  return started;
}

// Reads both until plotgen and everything it started have closed them.
TerminalRun finish(const StartedOnTerminal& started) {
  TerminalRun run;
  pollfd fds[2] = {{started.out, POLLIN, 0}, {started.master, POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.terminal};
  int open_count = 2;
  while (started.child > 0 && open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {  // a terminal whose last writer is gone says EIO
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  if (started.master >= 0) close(started.master);
  if (started.out >= 0) close(started.out);
  int status = 0;
  if (started.child > 0 && waitpid(started.child, &status, 0) == started.child && WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
  }
  return run;
}

// One line on a terminal says what the run made; standard output and the
// exit code stay as they are. On a terminal plotgen pauses at its end for a
// person to read the sheet: the cases run side by side, each in its folder.
TEST_F(JobLoop, SummaryLineOnATerminalOnly) {
  struct Case {
    std::string job;  // "" leaves the job file out
    std::string out;
    std::string line;
  };
  const Case cases[] = {
      {made_plot("a.plt") + failed_plot("b.plt"), "unknown Typ\nPlan nicht erstellt: b.plt\n",
       "plotgen: 1 Plan erstellt, 1 fehlgeschlagen\r\n"},
      {made_plot("a.plt") + "#JOB\nx y\n" + made_plot("c.plt"), "Formatfehler: JOB -> Typ\n",
       "plotgen: 2 Pl\xC3\xA4ne erstellt, 1 fehlgeschlagen\r\n"},
      {"", "", "plotgen: 0 Pl\xC3\xA4ne erstellt, 0 fehlgeschlagen\r\n"},
  };
  constexpr size_t kCases = sizeof cases / sizeof cases[0];
  RunFolder folders[kCases];
  StartedOnTerminal started[kCases];
  for (size_t i = 0; i < kCases; ++i) {
    if (!cases[i].job.empty()) write_file(folders[i].file("MAKEPLOT.JOB"), cases[i].job);
    started[i] = start_with_terminal_stderr(environment_of(folders[i]), folders[i].path());
  }
  for (size_t i = 0; i < kCases; ++i) {
    const Case& c = cases[i];
    const TerminalRun on_terminal = finish(started[i]);
    EXPECT_EQ(on_terminal.exit_code, 0) << c.line;
    EXPECT_EQ(on_terminal.out, c.out) << c.line;
    EXPECT_NE(on_terminal.terminal.find(c.line), std::string::npos) << c.line << on_terminal.terminal;

    const RunResult piped = folders[i].run(PLOTGEN_EXE, {}, environment_of(folders[i]), "", 20);
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_EQ(piped.out, c.out);
    EXPECT_EQ(piped.err.find("erstellt"), std::string::npos) << piped.err;
  }
}

}  // namespace
