// program_args.cpp — command line, environment and file names in CP850.
#include "program_args.h"

#include <cstdlib>
#include <cwchar>

#include "cp850.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// after windows.h, whose types it uses
#include <shellapi.h>
#endif

namespace {

void point_argv(ProgramArgs* args) {
  args->argv.clear();
  for (std::string& arg : args->text) args->argv.push_back(&arg[0]);
  args->argv.push_back(nullptr);
}

#ifdef _WIN32
std::string from_wide(const wchar_t* text) {
  return utf16_to_cp850(std::u16string_view(reinterpret_cast<const char16_t*>(text), std::wcslen(text)));
}

std::wstring to_wide(std::string_view cp850) {
  const std::u16string wide = cp850_to_utf16(cp850);
  return std::wstring(wide.begin(), wide.end());
}
#endif

}  // namespace

void program_args(int argc, char** argv, ProgramArgs* args) {
  args->text.clear();
#ifdef _WIN32
  // The CRT's argv went through the ANSI code page, where a character it
  // lacks is lost; the wide command line still has it.
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 0; i < count; ++i) args->text.push_back(from_wide(wide[i]));
    LocalFree(wide);
  }
#else
  for (int i = 0; i < argc; ++i) args->text.push_back(argv[i] != nullptr ? argv[i] : "");
#endif
  point_argv(args);
}

bool program_env(const char* name, std::string* value) {
  value->clear();
#ifdef _WIN32
  const wchar_t* found = _wgetenv(to_wide(name).c_str());
  if (found == nullptr) return false;
  *value = from_wide(found);
#else
  const char* found = std::getenv(name);
  if (found == nullptr) return false;
  *value = found;
#endif
  return true;
}

std::string native_to_cp850(std::string_view text) {
#ifdef _WIN32
  return std::string(text);
#else
  return utf8_to_cp850(text);
#endif
}

std::FILE* open_file(const char* path, const char* mode) {
#ifdef _WIN32
  return _wfopen(to_wide(path).c_str(), to_wide(mode).c_str());
#else
  return std::fopen(path, mode);
#endif
}
