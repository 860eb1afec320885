// spawnstub_test.cpp — runs spawnstub in front of a small program that writes its arguments.
//
// The stub is placed under the name of the program it stands for (a link or a
// copy named "argecho"); the real argecho lies in the launch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EnvChanges;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kStub = SPAWNSTUB_EXE;
const std::string kArgecho = ARGECHO_EXE;
const std::string kLaunchDir = "VORKAGUI_LAUNCH_DIR";

#ifdef _WIN32
// A program's file name ends in ".exe"; the launcher adds it to the stub's.
const std::string kExeSuffix = ".exe";
const std::string kSeparator = "\\";
// No symbolic links here (MinGW's library has none): a copy stands in.
void place(const std::string& program, const std::string& at) { fs::copy_file(program, at); }
// The program's name as it sees it: the caller hands the full path.
std::string invoked(const std::string& path) { return fs::absolute(path).make_preferred().string(); }
// The stub's -1 as its caller sees it: Windows keeps all 32 bits of the code.
const int kFailed = -1;
#else
const std::string kExeSuffix = "";
const std::string kSeparator = "/";
void place(const std::string& program, const std::string& at) { fs::create_symlink(program, at); }
std::string invoked(const std::string& path) { return path; }
const int kFailed = 255;
#endif

// bin/argecho is the stub, real/argecho the program it stands for.
struct StubFolders {
  TempDir dir;
  std::string bin = dir.file("bin");
  std::string real = dir.file("real");
  std::string stub = bin + "/argecho" + kExeSuffix;
  StubFolders() {
    fs::create_directory(bin);
    fs::create_directory(real);
    place(kStub, stub);
    place(kArgecho, real + "/argecho" + kExeSuffix);
  }
};

TEST(Spawnstub, ArgumentsReachTheRealProgramAsSeparateEntries) {
  StubFolders f;
  const RunResult r = run_program(f.stub, {"a b", "", "  c  ", "-p", "\xAE" "x\xAF"},
                                  {{kLaunchDir, f.real}}, f.dir.path());
  EXPECT_EQ(r.out, "[" + invoked(f.stub) + "]\n[a b]\n[]\n[  c  ]\n[-p]\n[\xAE" "x\xAF]\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

TEST(Spawnstub, ExitCodeOfTheRealProgramIsPassedBack) {
  StubFolders f;
  for (const char* code : {"0", "3", "42", "254"}) {
    const RunResult r =
        run_program(f.stub, {"x"}, {{kLaunchDir, f.real}, {"ARGECHO_EXIT", code}}, f.dir.path());
    EXPECT_EQ(r.exit_code, std::stoi(code)) << code;
    EXPECT_EQ(r.out, "[" + invoked(f.stub) + "]\n[x]\n") << code;
  }
}

TEST(Spawnstub, WithoutLaunchFolderTheRealSubfolderOfTheProgramDirectoryIsUsed) {
  TempDir dir;
  const std::string bin = dir.file("bin");
  const std::string stub = bin + "/argecho" + kExeSuffix;
  fs::create_directories(bin + "/real");
  fs::copy_file(kStub, stub);
  place(kArgecho, bin + "/real/argecho" + kExeSuffix);
  const RunResult r = run_program(stub, {"a b"}, {{kLaunchDir, std::nullopt}, {"ARGECHO_EXIT", "7"}},
                                  dir.path());
  EXPECT_EQ(r.out, "[" + invoked(stub) + "]\n[a b]\n");
  EXPECT_EQ(r.exit_code, 7) << r.err;
}

// Every way the rule can lead back to the running stub: refused, exit -1 (255 on Linux).
TEST(Spawnstub, RefusesToStartItself) {
  TempDir dir;
  const std::string bin = dir.file("bin");
  const std::string links = dir.file("links");
  fs::create_directories(bin + "/real");
  fs::create_directory(links);
  const std::string stub = bin + "/spawnstub" + kExeSuffix;
  fs::copy_file(kStub, stub);
  fs::create_hard_link(stub, bin + "/real/spawnstub" + kExeSuffix);
  struct Case {
    const char* name;
    std::string exe;
    EnvChanges env;
  };
  std::vector<Case> cases = {
      {"launch folder is the stub's own folder", kStub,
       {{kLaunchDir, fs::path(kStub).parent_path().string()}}},
      {"hard link in real/", stub, {{kLaunchDir, std::nullopt}}},
  };
#ifndef _WIN32
  fs::create_symlink(kStub, links + "/spawnstub");
  cases.insert(cases.begin() + 1, Case{"symbolic link to the stub", kStub, {{kLaunchDir, links}}});
#endif
  for (const Case& c : cases) {
    const RunResult r = run_program(c.exe, {"x"}, c.env, dir.path(), "", 20);
    EXPECT_EQ(r.exit_code, kFailed) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_NE(r.err.find("es ist dieser Starter selbst"), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(Spawnstub, NothingToStartGivesMinusOne) {
  StubFolders f;
  const std::string empty = f.dir.file("empty");
  const std::string plain = f.dir.file("plain");
  const std::string folder = f.dir.file("folder");
  fs::create_directory(empty);
  fs::create_directory(plain);
  write_file(plain + "/argecho" + kExeSuffix, "not a program\n");
  fs::create_directories(folder + "/argecho" + kExeSuffix);
  for (const std::string& launch : {empty, plain, folder, f.dir.file("missing")}) {
    const RunResult r = run_program(f.stub, {"x"}, {{kLaunchDir, launch}}, f.dir.path());
    EXPECT_EQ(r.exit_code, kFailed) << launch;
    EXPECT_EQ(r.out, "") << launch;
    EXPECT_NE(r.err.find("Programm " + launch + kSeparator + "argecho" + kExeSuffix + " kann nicht gestartet werden"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
