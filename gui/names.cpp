// names.cpp — names of the current component, project and program directory.
//
// The desktop environment that would tell a program what it works on is
// replaced by environment variables, read afresh at every call so that a
// test or a calling script can change them at any time:
//   VORKAGUI_COMPONENT  component (else the first command-line argument)
//   VORKAGUI_PROJECT    project (else the name of the current directory)
//   VORKAGUI_SUFFIX     suffix (else "")
//   VORKAGUI_PROGRAM_DIR program directory (else where the executable lies;
//                       set but empty: no program directory)
// On Windows the environment, the current directory and the executable's path
// are read as UTF-16 and kept in CP850; the command line arrives in CP850.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>

#include "cp850.h"
#include "gui_state.h"
#include "trace.h"
#ifdef _WIN32
#include "wide_text_win.h"
#endif

namespace {

// The strings handed out stay valid until the same call comes again.
std::string g_basicname, g_filername, g_suffixname, g_programpath;

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";

// A variable of the environment in CP850; false when it is not set.
bool env(const char* name, std::string* value) {
  const std::wstring wide_name = vorkagui::wide_from_cp850(name);
  const wchar_t* found = _wgetenv(wide_name.c_str());
  if (found == nullptr) return false;
  *value = vorkagui::cp850_from_wide(found);
  return true;
}

std::string current_directory() {
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), &buffer[0]);
  if (n >= buffer.size()) {
    buffer.resize(n);
    n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), &buffer[0]);
  }
  if (n == 0 || n >= buffer.size()) return "";
  return vorkagui::cp850_from_wide(std::wstring_view(buffer.data(), n));
}

std::string executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (n == 0) return "";
    if (n < buffer.size()) return vorkagui::cp850_from_wide(std::wstring_view(buffer.data(), n));
    if (buffer.size() >= 32768) return "";  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

std::string argument_text(const std::string& arg) { return arg; }

// A path from the environment in the form the file functions take here.
bool env_path(const char* name, std::string* value) { return env(name, value); }
#else
constexpr const char* kSeparators = "/";

// The names come from the Linux environment in UTF-8; the programs print
// them into plot files, which are CP850.
bool env(const char* name, std::string* value) {
  const char* found = std::getenv(name);
  if (found == nullptr) return false;
  *value = utf8_to_cp850(found);
  return true;
}

std::string current_directory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "";
  return utf8_to_cp850(buffer);
}

std::string executable_path() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

std::string argument_text(const std::string& arg) { return utf8_to_cp850(arg); }

// A path from the environment in the form the file functions take here: the
// bytes as they are.
bool env_path(const char* name, std::string* value) {
  const char* found = std::getenv(name);
  if (found == nullptr) return false;
  *value = found;
  return true;
}
#endif

std::string without_trailing_slashes(std::string path) {
  while (!path.empty() && std::strchr(kSeparators, path.back()) != nullptr) path.pop_back();
  return path;
}

std::string basicname() {
  std::string value;
  if (env("VORKAGUI_COMPONENT", &value)) return value;
  return vorkagui::g_gui.args.size() > 1 ? argument_text(vorkagui::g_gui.args[1]) : "";
}

std::string filername() {
  std::string value;
  if (env("VORKAGUI_PROJECT", &value)) return value;
  std::string cwd = without_trailing_slashes(current_directory());
  return cwd.substr(cwd.find_last_of(kSeparators) + 1);
}

// false when there is no program directory.
bool programpath(std::string* path) {
  std::string value;
  if (env_path("VORKAGUI_PROGRAM_DIR", &value)) {
    if (value.empty()) return false;
    *path = without_trailing_slashes(value);
    return true;
  }
  const std::string exe = executable_path();
  if (exe.empty()) return false;
  *path = without_trailing_slashes(exe.substr(0, exe.find_last_of(kSeparators) + 1));
  return true;
}

}  // namespace

namespace vorkagui {

const char* program_directory() {
  return programpath(&g_programpath) ? g_programpath.c_str() : nullptr;
}

}  // namespace vorkagui

extern "C" {

const char* CurOb_Basicname_(void) {
  vorkagui::Trace t("CurOb_Basicname_");
  g_basicname = basicname();
  return t.result(g_basicname.c_str());
}

const char* CurOb_Filername_(void) {
  vorkagui::Trace t("CurOb_Filername_");
  g_filername = filername();
  return t.result(g_filername.c_str());
}

const char* CurOb_Suffixname_(void) {
  vorkagui::Trace t("CurOb_Suffixname_");
  if (!env("VORKAGUI_SUFFIX", &g_suffixname)) g_suffixname.clear();
  return t.result(g_suffixname.c_str());
}

const char* CurOb_Programpath_(void) {
  vorkagui::Trace t("CurOb_Programpath_");
  return t.result(vorkagui::program_directory());
}

}  // extern "C"
