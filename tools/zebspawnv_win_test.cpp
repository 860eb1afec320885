// zebspawnv_win_test.cpp — ZEBSpawnv_ on Windows: no waiting in mode 0, the
// launcher's exit code and its refusal to start itself.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "test_support.h"
#include "vorkagui.h"
#include "zebspawnv_test_support.h"

namespace zebspawnv_test {

Leftovers::Leftovers() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  handles_ = count;
}

// Every handle of the started process and its thread is closed again. (Wine
// counts no handles, always 0: there this check sees nothing; Windows does.)
bool Leftovers::none() const {
  DWORD count = 0;
  return GetProcessHandleCount(GetCurrentProcess(), &count) && count == handles_;
}

}  // namespace zebspawnv_test

namespace {

namespace fs = std::filesystem;
using namespace zebspawnv_test;
using testing_support::read_file;
using testing_support::set_env;
using testing_support::TempDir;
using testing_support::unset_env;
using testing_support::write_file;

// The file the process `pid` runs, in lower case; empty when there is no such process.
std::string image_of(int pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return std::string();
  wchar_t name[MAX_PATH];
  DWORD size = MAX_PATH;
  std::string image;
  if (QueryFullProcessImageNameW(process, 0, name, &size)) {
    for (DWORD i = 0; i < size; ++i) image += static_cast<char>(towlower(name[i]));
  }
  CloseHandle(process);
  return image;
}

std::string own_path() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, n);
}

// argecho waits for a file that is only made after ZEBSpawnv_ returned, so a
// spawn that waited would never come back; the id returned is the program's.
TEST(ZEBSpawnv, ModeZeroReturnsWhileTheProgramRuns) {
  TempDir dir;
  const Leftovers before;
  const std::string go = dir.file("go");
  const std::string out = dir.file("out");
  set_env("ARGECHO_WAIT_FOR", go.c_str());
  set_env("ARGECHO_OUT", out.c_str());
  Argv argv({"argecho", "x"});
  const int pid = ZEBSpawnv_(kNoWait, ARGECHO_EXE, argv.get());
  unset_env("ARGECHO_WAIT_FOR");
  unset_env("ARGECHO_OUT");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(before.none());
  const std::string image = image_of(pid);
  EXPECT_NE(image.find("argecho.exe"), std::string::npos) << image;
  EXPECT_FALSE(testing_support::file_exists(out));
  write_file(go, "");
  EXPECT_EQ(wait_for_content(out, "[argecho]\n[x]\n"), "[argecho]\n[x]\n");
}

// The launcher waits: its result is the program's exit code. The program is
// found under the stub's name, ".exe" added, whatever folder the stub is in.
TEST(ZEBSpawnv, LauncherModeReturnsTheExitCode) {
  TempDir dir;
  const Leftovers before;
  fs::copy_file(ARGECHO_EXE, dir.file("KAPTOR.exe"));
  set_env("VORKAGUI_LAUNCH_DIR", dir.path().c_str());
  set_env("ARGECHO_OUT", dir.file("out").c_str());
  for (const char* code : {"0", "42", "254", "1000"}) {
    set_env("ARGECHO_EXIT", code);
    Argv argv({"KAPTOR", "POS1X"});
    EXPECT_EQ(ZEBSpawnv_(kLauncher, "C:\\somewhere\\else\\KAPTOR", argv.get()), std::stoi(code)) << code;
  }
  unset_env("ARGECHO_EXIT");
  unset_env("ARGECHO_OUT");
  unset_env("VORKAGUI_LAUNCH_DIR");
  EXPECT_TRUE(before.none());
}

// A stub that would start itself would go on starting itself forever: the
// running program is refused under its own name and through a hard link.
// The link lies beside the program: Wine gives each drive letter a volume
// serial number of its own even where they share a Unix file system, and a
// link on another drive would then seem another file (on Windows a hard link
// never leaves its volume).
TEST(ZEBSpawnv, LauncherRefusesToStartItself) {
  const std::string self = own_path();
  // A link to a running program cannot be removed: each run has its own
  // folder and clears those of earlier runs that have ended.
  const fs::path folder = fs::path(self).parent_path();
  std::error_code ignored;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().rfind("self-links-", 0) == 0) fs::remove_all(e.path(), ignored);
  }
  const fs::path links = folder / ("self-links-" + std::to_string(GetCurrentProcessId()));
  fs::create_directory(links);
  fs::create_hard_link(self, links / "linked.exe");
  const struct {
    const char* name;
    std::string folder;
    const char* stub;
  } cases[] = {
      {"own folder", fs::path(self).parent_path().string(), "tools_test"},
      {"hard link", links.string(), "linked"},
  };
  for (const auto& c : cases) {
    set_env("VORKAGUI_LAUNCH_DIR", c.folder.c_str());
    Argv argv({c.stub, "--gtest_list_tests"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZEBSpawnv_(kLauncher, c.stub, argv.get()), -1) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("es ist dieser Starter selbst"), std::string::npos) << c.name << ": " << err;
  }
  unset_env("VORKAGUI_LAUNCH_DIR");
  fs::remove_all(links, ignored);  // the link to the running program stays until it ends
}

}  // namespace
