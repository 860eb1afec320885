// docs_readme_test.cpp — the README's commands, run as a user types them.
//
// A user runs scripts/run-example.sh first and then the README's commands
// from the top folder. So the test builds that situation in a scratch
// folder: the example's script and the examples, build-example/ holding the
// programs of this build, and the example made by the script (--no-build).
// Then every fenced block of the README marked `sh` runs there, in the
// README's order, each in a shell of its own that stops at the first failing
// command; a block marked `sh needs=PROGRAM` runs when PROGRAM is installed.
// The commands print nothing when all goes well (plotgen names faulty jobs
// and a missing job file on standard output with exit code 0), so a block
// must exit with 0 and print nothing, and the logs the blocks leave under
// out/ must be empty.
//
// Blocks that need a person, a display, a printer or Windows are marked
// `sh manual`, `bat` or `text`; an indented block, or a fence of any other
// kind, fails the test, so that no command of the README escapes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

struct ReadmeBlock {
  std::string info;  // the fence's info string: "sh", "sh manual", ...
  std::string text;  // the lines between the fences, each with its LF
  int line = 0;      // line of the opening fence, from 1
};

struct ReadmeParse {
  std::vector<ReadmeBlock> blocks;
  std::vector<int> indented_lines;  // first lines of indented code blocks
};

bool starts_indented_code(const std::string& line) {
  return line.rfind("    ", 0) == 0 || line.rfind("\t", 0) == 0;
}

// The fenced blocks and the indented code blocks (a line indented by four
// spaces or a tab after a blank line, outside a fence) of a Markdown text.
ReadmeParse parse_readme(const std::string& doc) {
  ReadmeParse parse;
  const std::vector<std::string> lines = split_lines(doc);
  bool after_blank = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```", 0) == 0) {
      ReadmeBlock block;
      block.info = lines[i].substr(3);
      block.line = static_cast<int>(i) + 1;
      for (++i; i < lines.size() && lines[i] != "```"; ++i) block.text += lines[i] + "\n";
      parse.blocks.push_back(block);
      after_blank = false;
      continue;
    }
    if (after_blank && starts_indented_code(lines[i])) parse.indented_lines.push_back(static_cast<int>(i) + 1);
    after_blank = lines[i].find_first_not_of(" \t") == std::string::npos;
  }
  return parse;
}

// What the test does with a block of this info string.
enum class BlockUse { kRun, kRunIfInstalled, kShown, kUnknown };

BlockUse block_use(const std::string& info) {
  if (info == "sh") return BlockUse::kRun;
  if (info.rfind("sh needs=", 0) == 0 && info.size() > 9) return BlockUse::kRunIfInstalled;
  if (info == "sh manual" || info == "bat" || info == "text") return BlockUse::kShown;
  return BlockUse::kUnknown;
}

std::string readme() { return read_file(README_MD).value_or(""); }

TEST(DocsReadme, EveryBlockIsFencedAndMarkedRunnableOrShown) {
  const ReadmeParse parse = parse_readme(readme());
  ASSERT_FALSE(parse.blocks.empty()) << "no fenced block in " << README_MD;
  for (int line : parse.indented_lines) {
    ADD_FAILURE() << README_MD << ":" << line << ": an indented block; fence it as sh, sh manual, bat or text";
  }
  int runnable = 0;
  for (const ReadmeBlock& b : parse.blocks) {
    const BlockUse use = block_use(b.info);
    EXPECT_NE(use, BlockUse::kUnknown) << README_MD << ":" << b.line << ": fence \"" << b.info
                                       << "\"; mark it sh, sh needs=PROGRAM, sh manual, bat or text";
    if (use == BlockUse::kRun) ++runnable;
  }
  EXPECT_GE(runnable, 3) << "the README's commands are no longer marked to run";
}

TEST(DocsReadme, TheParserFindsIndentedBlocksAndFences) {
  const ReadmeParse p = parse_readme(
      "text\n\n    indented code\n\n- item\n    continued item\n\n```sh\nls\n\n    in a fence\n```\n");
  EXPECT_EQ(p.indented_lines, std::vector<int>({3}));
  ASSERT_EQ(p.blocks.size(), 1u);
  EXPECT_EQ(p.blocks[0].info, "sh");
  EXPECT_EQ(p.blocks[0].line, 8);
  EXPECT_EQ(p.blocks[0].text, "ls\n\n    in a fence\n");
}

// What went wrong in a block's run, or "" when it exited with 0 and printed
// nothing.
std::string block_fault(const RunResult& r) {
  if (r.exit_code != 0) return "exit code " + std::to_string(r.exit_code) + ":\n" + r.out + r.err;
  if (!r.out.empty() || !r.err.empty()) return "it printed:\n" + r.out + r.err;
  return "";
}

bool installed(const std::string& program) {
  return run_program("/bin/sh", {"-c", "command -v \"$0\" >/dev/null", program}, {}, ".").exit_code == 0;
}

// The top folder as a user has it after scripts/run-example.sh: the script,
// the examples, build-example/ with the programs under test, and the example
// made in out/example/.
class ReadmeCheckout : public TempDir {
 public:
  ReadmeCheckout() {
    fs::create_directories(file("scripts"));
    fs::copy_file(fs::path(SOURCE_DIR) / "scripts" / "run-example.sh", file("scripts/run-example.sh"));
    fs::copy(fs::path(SOURCE_DIR) / "examples", file("examples"), fs::copy_options::recursive);
    link_program(PLOTGEN_EXE, "build-example/plotgen/plotgen");
    link_program(PLOTCONV_EXE, "build-example/viewer/plotconv");
    link_program(SLABGEN_EXE, "build-example/examples/slab/slabgen");
    fs::create_directories(file("home"));
  }

  // A user's environment with nothing of the developer's: a home of its own,
  // no job or settings folder, no names, trace or script of the GUI layer.
  EnvChanges user_environment() const {
    EnvChanges env = isolated_environment(path(), {{"HOME", file("home")}, {"TEMP", std::nullopt},
                                                   {"DRAM", std::nullopt}, {"Q5_CONTOUR_ENGINE", std::nullopt},
                                                   {"Q5_THREADS", std::nullopt}, {"VORKAGUI_LAYOUT", std::nullopt}});
    return env;
  }

  RunResult shell(const std::string& script, int timeout_seconds) const {
    return run_program("/bin/bash", {"-e", "-o", "pipefail", "-c", script}, user_environment(), path(), "",
                       timeout_seconds);
  }

 private:
  void link_program(const std::string& exe, const std::string& name) const {
    fs::create_directories(fs::path(file(name)).parent_path());
    fs::create_symlink(exe, file(name));
  }
};

TEST(DocsReadme, EveryCommandBlockRunsAsWrittenAfterTheExample) {
  const ReadmeCheckout top;
  const RunResult example = top.shell("scripts/run-example.sh --no-build", 300);
  ASSERT_EQ(example.exit_code, 0) << example.out << example.err;
  ASSERT_TRUE(file_exists(top.file("out/example/POS1_MY.PLT"))) << example.out;
  ASSERT_TRUE(file_exists(top.file("out/example/borders/POS1_MXY_LINIEN.pdf"))) << example.out;

  int ran = 0;
  for (const ReadmeBlock& b : parse_readme(readme()).blocks) {
    const BlockUse use = block_use(b.info);
    if (use != BlockUse::kRun && use != BlockUse::kRunIfInstalled) continue;
    if (use == BlockUse::kRunIfInstalled && !installed(b.info.substr(9))) {
      std::printf("README.md:%d not run: %s is not installed\n", b.line, b.info.substr(9).c_str());
      continue;
    }
    SCOPED_TRACE("README.md:" + std::to_string(b.line) + "\n" + b.text);
    EXPECT_EQ(block_fault(top.shell(b.text, 120)), "");
    ++ran;
  }
  EXPECT_GE(ran, 3);

  // Runs started by a block may keep their messages in logs of their own.
  for (const auto& entry : fs::recursive_directory_iterator(top.file("out"))) {
    if (entry.path().extension() != ".log" || entry.path().filename() == "run-example.log") continue;
    EXPECT_EQ(read_file(entry.path().string()).value_or("?"), "") << entry.path() << " is not empty";
  }
}

// The check is only as good as its power to fail: plotgen on a missing job
// file exits with 0 and only says so, plotconv on a missing plot file exits
// with 1; a silent command passes.
TEST(DocsReadme, ABlockThatGoesWrongIsSeen) {
  const ReadmeCheckout top;
  EXPECT_NE(block_fault(top.shell("mkdir -p out/x && cd out/x && TEMP=. ../../build-example/plotgen/plotgen DECKE1", 60)),
            "");
  EXPECT_NE(block_fault(top.shell("build-example/viewer/plotconv out/none.PLT none.pdf", 60)), "");
  EXPECT_EQ(block_fault(top.shell("build-example/viewer/plotconv examples/basic/../../none.PLT none.pdf || true", 60)),
            "it printed:\nplotconv: examples/basic/../../none.PLT: Datei nicht gefunden\n");
  ASSERT_EQ(block_fault(top.shell("scripts/run-example.sh --no-build >/dev/null", 300)), "");
  EXPECT_EQ(block_fault(top.shell("build-example/viewer/plotconv out/example/POS1_MY.PLT my.pdf", 60)), "");
}

}  // namespace
