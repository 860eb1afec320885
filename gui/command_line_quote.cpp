// command_line_quote.cpp — see command_line_quote.h.
//
// The runtime's rule for arguments after the program name: backslashes are
// plain characters unless a run of them ends at a quote; then 2n of them give
// n, and 2n+1 of them give n and a literal quote. Doubling every run that ends
// at a quote (ours or the closing one) and escaping the quote keeps all of
// them. Outside quotes a blank or tab ends the argument, so anything holding
// one, a quote, or nothing at all is quoted.
#include "command_line_quote.h"

#include <cstring>

namespace vorkagui {

namespace {

bool needs_quotes(const std::string& arg) {
  return arg.empty() || arg.find_first_of(" \t\n\v\"") != std::string::npos;
}

}  // namespace

void append_quoted_argument(const std::string& arg, std::string* line) {
  if (!needs_quotes(arg)) {
    *line += arg;
    return;
  }
  *line += '"';
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      line->append(2 * backslashes + 1, '\\');
    } else {
      line->append(backslashes, '\\');
    }
    backslashes = 0;
    *line += c;
  }
  line->append(2 * backslashes, '\\');  // they stand before the closing quote
  *line += '"';
}

int build_command_line(const char* const* argv, std::string* line) {
  line->clear();
  if (argv == nullptr || argv[0] == nullptr) return -1;
  const char* program = argv[0];
  if (std::strchr(program, '"') != nullptr) return -1;
  const bool blank = *program == '\0' || std::strpbrk(program, " \t") != nullptr;
  if (blank) *line += '"';
  *line += program;
  if (blank) *line += '"';
  for (const char* const* arg = argv + 1; *arg != nullptr; ++arg) {
    *line += ' ';
    append_quoted_argument(*arg, line);
  }
  return 0;
}

}  // namespace vorkagui
