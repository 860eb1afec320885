// zebspawnv_test_support.h — what the ZEBSpawnv_ tests of every platform share.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace zebspawnv_test {

constexpr int kNoWait = 0;
constexpr int kLauncher = 4194304;

// A NULL-terminated argument vector over strings that outlive it.
struct Argv {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  char* const* get() { return pointers.data(); }
};

// The file's content once it equals `expected`, else what was there at the deadline.
inline std::string wait_for_content(const std::string& path, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string content;
  while (std::chrono::steady_clock::now() < deadline) {
    content = testing_support::read_file(path).value_or("");
    if (content == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return content;
}

// Whether a start left something of the program behind in this process:
// on Linux a child (a zombie once it ends), on Windows an open handle.
class Leftovers {
 public:
  Leftovers();
  bool none() const;

 private:
  unsigned long handles_ = 0;
};

}  // namespace zebspawnv_test
