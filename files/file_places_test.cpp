// file_places_test.cpp — what a name is, one file under two names, and the
// writing aside, on every platform (FIFOs, modes and links: the POSIX tests).
#include "file_places.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_places_test_support.h"
#include "line_end.h"
#include "test_support.h"
#include "text_reader.h"

namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Every case goes through the name alone: a file and a folder made here, a device the system
// supplies, and two ways for a name to be missing. In missing/plot.plt the folder itself is
// absent, which the platforms may report with another error than an absent file, yet both must
// come out as kFileMissing.
TEST(FilePlaces, TheKindOfAName) {
  TempDir dir;
  write_file(dir.file("plot.plt"), "x");
  struct Case {
    std::string name;
    FileKind kind;
  };
  const Case cases[] = {
      {dir.file("plot.plt"), kFileRegular},
      {dir.path(), kFileFolder},
      {dir.file("missing.plt"), kFileMissing},
      {dir.file("missing/plot.plt"), kFileMissing},
      {testing_support::kNullDevice, kFileDevice},
  };
  for (const Case& c : cases) EXPECT_EQ(file_kind(c.name.c_str()), c.kind) << c.name;
  // A null name is answered before any system call and counts as missing.
  EXPECT_EQ(file_kind(nullptr), kFileMissing);
}

TEST(FilePlaces, OnlyARegularFileIsOpenedForReading) {
  TempDir dir;
  write_file(dir.file("job"), "#JOB\n");
  struct Case {
    std::string name;
    bool opens;
    bool not_a_file;
  };
  const Case cases[] = {
      {dir.file("job"), true, false},
      {dir.path(), false, true},
      {testing_support::kNullDevice, false, true},
      {dir.file("missing"), false, false},
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of what is expected, so a call that leaves it untouched
    // fails the check. For the missing name it starts true and has to come back false.
    bool not_a_file = !c.not_a_file;
    FILE* file = open_regular_file(c.name.c_str(), &not_a_file);
    EXPECT_EQ(file != nullptr, c.opens) << c.name;
    EXPECT_EQ(not_a_file, c.not_a_file) << c.name;
    // Only the regular file gives a stream, and closing a null one is undefined.
    if (file != nullptr) std::fclose(file);
  }
}

TEST(FilePlaces, SameFileUnderAnotherSpelling) {
  TempDir dir;
  write_file(dir.file("a.plt"), "a");
  write_file(dir.file("b.plt"), "a");
  std::filesystem::create_directory(dir.file("sub"));
  const std::string a = dir.file("a.plt");
  struct Case {
    std::string other;
    bool same;
  };
  // The spellings with /./ and /../ differ as text but lead to one file identity, which is what
  // gets compared.
  const Case cases[] = {
      {a, true},
      {dir.path() + "/./a.plt", true},
      {dir.file("sub") + "/../a.plt", true},
      {dir.file("b.plt"), false},  // the same bytes are not the same file
      {dir.file("missing.plt"), false},
      {dir.path(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(same_file(a.c_str(), c.other.c_str()), c.same) << c.other;
  // Equal names are not enough: neither can be looked up, so there is no identity to compare and
  // the answer is false.
  EXPECT_FALSE(same_file(dir.file("missing.plt").c_str(), dir.file("missing.plt").c_str()));
  EXPECT_FALSE(same_file(nullptr, a.c_str()));
}

TEST(FilePlaces, WritingAsideReplacesOnlyWhenPutInPlace) {
  TempDir dir;
  const std::string target = dir.file("plan.plt");
  EXPECT_EQ(write_aside(target, "new plan\n"), 0);
  EXPECT_EQ(read_file(target).value_or(""), "new plan\n");
  // The first write found no target; this one has to go over an existing file.
  EXPECT_EQ(write_aside(target, "second plan\n"), 0);
  EXPECT_EQ(read_file(target).value_or(""), "second plan\n");

  // A plot that fails is discarded, written or not: the older file stays.
  AsideFile file;
  ASSERT_EQ(aside_open(target.c_str(), &file), kAsideOpened);
  EXPECT_TRUE(file.replaces);
  std::fputs("half a pl", file.out);
  // Without the flush the nine bytes could still sit in the stream's buffer, and the next check
  // would not show that written data stays out of the target.
  std::fflush(file.out);
  EXPECT_EQ(read_file(target).value_or(""), "second plan\n");
  aside_discard(&file);
  EXPECT_EQ(read_file(target).value_or(""), "second plan\n");
  // The temporary lies in this same folder under a name starting with a dot, which the listing
  // includes, so one left behind would appear as a second entry.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plan.plt"});
}

TEST(FilePlaces, WhatCannotBeWrittenAsideIsNamed) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    std::string target;
    int result;
  };
  // The first two targets exist and are refused for their kind. The third does not exist, so it
  // passes that check and fails only when the temporary is to be created in a folder that is not
  // there.
  const Case cases[] = {
      {dir.file("folder"), kAsideNotRegular},
      {testing_support::kNullDevice, kAsideNotRegular},
      {dir.file("missing/plan.plt"), kAsideNoTemp},
  };
  for (const Case& c : cases) {
    AsideFile file;
    EXPECT_EQ(aside_open(c.target.c_str(), &file), c.result) << c.target;
    // aside_open resets the struct first and fills in temp only on success, so a refused call
    // leaves nothing to close or remove.
    EXPECT_EQ(file.out, nullptr);
    EXPECT_EQ(file.temp, "");
  }
  EXPECT_EQ(file_kind(dir.file("folder").c_str()), kFileFolder);
  EXPECT_EQ(file_kind(testing_support::kNullDevice), kFileDevice);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"folder"});
}

// The seam hands the writer's steps to whoever writes: a table of other
// steps takes the place of the disk.
int g_opened = 0;
// The table holds plain function pointers, which carry no state of their own, so the count is kept
// in a global.
int count_open(const char* path, AsideFile* file) {
  ++g_opened;
  return aside_open(path, file);
}

TEST(FilePlaces, TheSeamIsTheWriterOnDisk) {
  EXPECT_EQ(kAsideOnDisk.open, &aside_open);
  EXPECT_EQ(kAsideOnDisk.close, &aside_close);
  EXPECT_EQ(kAsideOnDisk.put_in_place, &aside_put_in_place);
  EXPECT_EQ(kAsideOnDisk.discard, &aside_discard);
  TempDir dir;
  // The entries are matched by position: open, close, put_in_place, discard.
  const AsideWriter counting = {count_open, aside_close, aside_put_in_place, aside_discard};
  AsideFile file;
  ASSERT_EQ(counting.open(dir.file("a").c_str(), &file), kAsideOpened);
  EXPECT_EQ(counting.close(&file), 0);
  EXPECT_EQ(counting.put_in_place(&file), 0);
  EXPECT_EQ(g_opened, 1);
  EXPECT_TRUE(file_exists(dir.file("a")));
}

// A file written with CR LF line ends (as on Windows) reads back as the
// text that was written, through the file layer's reader.
TEST(FilePlaces, ACrLfFileReadsAsItsText) {
  TempDir dir;
  const std::string target = dir.file("PLOTPROP.PPS");
  // The literal is split after \xAE because a hex escape takes in every hex digit that follows,
  // and the F of Firma is one.
  const std::string text = "#ERFAS\n1 2 3\n\xAE" "Firma\xAF\n";
  for (const char* line_end : {"\r\n", "\n"}) {
    set_file_line_end(line_end);
    AsideFile file;
    ASSERT_EQ(aside_open(target.c_str(), &file), kAsideOpened);
    EXPECT_EQ(write_lines(file.out, text.data(), text.size()), 0);
    // The stream is closed before the move, since aside_put_in_place renames a closed temporary.
    ASSERT_EQ(aside_close(&file), 0);
    ASSERT_EQ(aside_put_in_place(&file), 0);
    set_file_line_end(nullptr);
    const std::string bytes = read_file(target).value_or("");
    EXPECT_EQ(bytes, std::string(line_end) == "\n" ? text : testing_support::with_crlf(text));
    TextReaderPtr reader(text_reader_open(target.c_str()));
    ASSERT_TRUE(reader);
    std::string read;
    // The character stays an int until it has been compared with EOF; only then is it narrowed, so
    // bytes above 0x7F such as 0xAE go back into the string unchanged.
    for (int c = text_getc(reader.get()); c != EOF; c = text_getc(reader.get())) read += static_cast<char>(c);
    // The second character tells the cases apart: for CR LF it is the line feed, for LF the
    // terminating zero.
    EXPECT_EQ(read, text) << "line end " << (line_end[1] ? "CR LF" : "LF");
  }
}

}  // namespace
