// fuzz_scratch.cpp — the scratch folder of a fuzzing process.
#include "fuzz_scratch.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

struct ScratchDir {
  std::string path;
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/q5fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) std::abort();
    path = buffer.data();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

std::string fuzz_scratch_file(const std::string& name) {
  static ScratchDir dir;  // made on first use, removed at exit
  return dir.path + "/" + name;
}
