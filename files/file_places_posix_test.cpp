// file_places_posix_test.cpp — FIFOs, devices, modes, links and a write that
// fails, where POSIX has them.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_places.h"
#include "file_places_test_support.h"
#include "test_support.h"
#include "text_reader.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A FIFO is named and refused at once: no open that waits for a writer.
TEST(FilePlacesPosix, AFifoIsNeverWaitedOn) {
  TempDir dir;
  const std::string fifo = dir.file("MAKEPLOT.JOB");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(file_kind(fifo.c_str()), kFileFifo);
  bool not_a_file = false;
  EXPECT_EQ(open_regular_file(fifo.c_str(), &not_a_file), nullptr);
  EXPECT_TRUE(not_a_file);
  EXPECT_EQ(text_reader_open(fifo.c_str()), nullptr);
  AsideFile file;
  EXPECT_EQ(aside_open(fifo.c_str(), &file), kAsideNotRegular);
  EXPECT_TRUE(S_ISFIFO(mode_of(fifo)));
}

// Devices: /dev/zero would never end, /dev/full never take a byte. Neither
// is read nor replaced; a device node of the test's own is taken where it
// may be made, so that a fault could only ever replace that one.
TEST(FilePlacesPosix, ADeviceIsNeitherReadNorReplaced) {
  for (const char* device : {"/dev/null", "/dev/zero", "/dev/full"}) {
    EXPECT_EQ(file_kind(device), kFileDevice) << device;
    EXPECT_EQ(text_reader_open(device), nullptr) << device;
  }
  TempDir dir;
  const std::string node = dir.file("null");
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device node may be made here";
  EXPECT_EQ(file_kind(node.c_str()), kFileDevice);
  AsideFile file;
  EXPECT_EQ(aside_open(node.c_str(), &file), kAsideNotRegular);
  EXPECT_TRUE(S_ISCHR(mode_of(node)));
}

TEST(FilePlacesPosix, TheReplacedFilesModeIsKept) {
  TempDir dir;
  const std::string target = dir.file("plan.plt");
  write_file(target, "old");
  for (mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0600}}) {
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    ASSERT_EQ(write_aside(target, "new"), 0);
    EXPECT_EQ(mode_of(target) & 07777, mode) << std::oct << mode;
  }
  // A new file gets what the umask leaves, not mkstemp's 0600.
  const mode_t old_mask = umask(022);
  ASSERT_EQ(write_aside(dir.file("fresh.plt"), "new"), 0);
  umask(old_mask);
  EXPECT_EQ(mode_of(dir.file("fresh.plt")) & 07777, mode_t{0644});
}

// A link stays a link, and the file it names is replaced, also when the
// link is relative to its own folder or names a file not there yet.
TEST(FilePlacesPosix, ALinkStaysALinkAndItsTargetIsReplaced) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("plans"));
  std::filesystem::create_directory(dir.file("links"));
  write_file(dir.file("plans/a.plt"), "old");
  ASSERT_EQ(symlink("../plans/a.plt", dir.file("links/a.plt").c_str()), 0);
  ASSERT_EQ(symlink("../plans/b.plt", dir.file("links/b.plt").c_str()), 0);
  ASSERT_EQ(symlink("a.plt", dir.file("links/c.plt").c_str()), 0);  // a link to a link
  for (const char* name : {"a.plt", "b.plt", "c.plt"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(write_aside(dir.file(std::string("links/") + name), name), 0);
    EXPECT_TRUE(is_link(dir.file(std::string("links/") + name)));
  }
  EXPECT_EQ(read_file(dir.file("plans/a.plt")).value_or(""), "c.plt");
  EXPECT_EQ(read_file(dir.file("plans/b.plt")).value_or(""), "b.plt");
  EXPECT_TRUE(same_file(dir.file("links/c.plt").c_str(), dir.file("plans/a.plt").c_str()));
}

TEST(FilePlacesPosix, SameFileThroughLinks) {
  TempDir dir;
  write_file(dir.file("a.plt"), "a");
  ASSERT_EQ(symlink("a.plt", dir.file("soft.plt").c_str()), 0);
  ASSERT_EQ(link(dir.file("a.plt").c_str(), dir.file("hard.plt").c_str()), 0);
  ASSERT_EQ(symlink("missing.plt", dir.file("dangling.plt").c_str()), 0);
  const std::string a = dir.file("a.plt");
  EXPECT_TRUE(same_file(a.c_str(), dir.file("soft.plt").c_str()));
  EXPECT_TRUE(same_file(a.c_str(), dir.file("hard.plt").c_str()));
  EXPECT_FALSE(same_file(dir.file("dangling.plt").c_str(), dir.file("missing.plt").c_str()));
  EXPECT_EQ(file_kind(dir.file("dangling.plt").c_str()), kFileMissing);
}

// A write that fails (here past the file size limit, as on a full disk)
// makes closing fail; the older file stays and no temporary is left.
TEST(FilePlacesPosix, AFailingWriteLeavesTheOldFile) {
  TempDir dir;
  const std::string target = dir.file("plan.plt");
  write_file(target, "old plan");
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  AsideFile file;
  int opened = aside_open(target.c_str(), &file);
  int closed = -1;
  if (opened == kAsideOpened) {
    const std::string plan(10000, 'p');
    std::fwrite(plan.data(), 1, plan.size(), file.out);
    closed = aside_close(&file);
    aside_discard(&file);
  }
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_EQ(opened, kAsideOpened);
  EXPECT_NE(closed, 0);
  EXPECT_EQ(read_file(target).value_or(""), "old plan");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plan.plt"});
}

TEST(FilePlacesPosix, AFileThatMayNotBeWrittenIsNamed) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write every file";
  TempDir dir;
  const std::string target = dir.file("plan.plt");
  write_file(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  AsideFile file;
  EXPECT_EQ(aside_open(target.c_str(), &file), kAsideNotWritable);
  EXPECT_EQ(read_file(target).value_or(""), "old");
}

}  // namespace
