// program_args.cpp — command line, environment and file names as native text.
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

// Must run after the last change to `text`: adding a string can move the others and leave these
// pointers dangling. For the same reason a copied ProgramArgs would still point into the
// original's strings. The closing null pointer is not counted by argc().
void point_argv(ProgramArgs* args) {
  args->argv.clear();
  for (std::string& arg : args->text) args->argv.push_back(&arg[0]);
  args->argv.push_back(nullptr);
}

}  // namespace

#ifdef _WIN32
std::wstring native_to_wide(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The first call only measures, the second fills. With an explicit length no terminator is
  // counted: the two bytes C5 81 give n = 1. A failed measurement gives an empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], n);
  return wide;
}

std::string wide_to_native(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // For CP_UTF8 the API requires the last two arguments, default character and used-default flag,
  // to be null.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &narrow[0], n, nullptr, nullptr);
  return narrow;
}
#endif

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
    for (int i = 0; i < count; ++i) args->text.push_back(wide_to_native(wide[i]));
    // CommandLineToArgvW returns pointers and strings in one block, so a single LocalFree releases
    // them, once every argument has been copied.
    LocalFree(wide);
  }
#else
  // A null entry becomes an empty string, because std::string cannot be built from a null pointer.
  for (int i = 0; i < argc; ++i) args->text.push_back(argv[i] != nullptr ? argv[i] : "");
#endif
  point_argv(args);
}

void program_args_for_gui(int argc, char* const* argv, ProgramArgs* gui) {
  gui->text.clear();
  for (int i = 0; i < argc; ++i) gui->text.push_back(native_to_gui(argv[i] != nullptr ? argv[i] : ""));
  point_argv(gui);
}

bool program_env(const char* name, std::string* value) {
  value->clear();
#ifdef _WIN32
  const wchar_t* found = _wgetenv(native_to_wide(name).c_str());
  if (found == nullptr) return false;
  *value = wide_to_native(found);
#else
  const char* found = std::getenv(name);
  // Only a missing variable gives false; one set to an empty value gives true with *value empty.
  if (found == nullptr) return false;
  *value = found;
#endif
  return true;
}

std::string native_to_cp850(std::string_view text) { return utf8_to_cp850(text); }

std::string cp850_to_native(std::string_view text) {
#ifdef _WIN32
  return cp850_to_utf8(text);
#else
  return std::string(text);
#endif
}

std::string native_to_gui(std::string_view text) {
#ifdef _WIN32
  return utf8_to_cp850(text);
#else
  return std::string(text);
#endif
}

std::FILE* open_file(const char* path, const char* mode) {
#ifdef _WIN32
  // _wfopen takes both arguments wide, so the mode is converted too; the temporary strings live
  // until the call returns.
  return _wfopen(native_to_wide(path).c_str(), native_to_wide(mode).c_str());
#else
  return std::fopen(path, mode);
#endif
}
