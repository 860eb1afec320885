// argecho.cpp — test helper: writes its argument vector, one "[entry]" per line,
// and ends with a chosen exit code.
//
// ARGECHO_OUT names a file to write instead of standard output (for programs
// started without waiting); ARGECHO_EXIT gives the exit code (default 0).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* out_name = std::getenv("ARGECHO_OUT");
  std::FILE* out = out_name != nullptr ? std::fopen(out_name, "w") : stdout;
  if (out == nullptr) return 99;
  for (int i = 0; i < argc; ++i) std::fprintf(out, "[%s]\n", argv[i]);
  if (out != stdout) std::fclose(out);
  const char* code = std::getenv("ARGECHO_EXIT");
  return code != nullptr ? std::atoi(code) : 0;
}
