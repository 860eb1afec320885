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
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cp850.h"
#include "gui_state.h"
#include "trace.h"

namespace {

// The strings handed out stay valid until the same call comes again.
std::string g_basicname, g_filername, g_suffixname, g_programpath;

const char* env(const char* name) { return std::getenv(name); }

std::string without_trailing_slashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// The names come from the Linux environment in UTF-8; the programs print
// them into plot files, which are CP850.
std::string basicname() {
  if (const char* value = env("VORKAGUI_COMPONENT")) return utf8_to_cp850(value);
  return vorkagui::g_gui.args.size() > 1 ? utf8_to_cp850(vorkagui::g_gui.args[1]) : "";
}

std::string filername() {
  if (const char* value = env("VORKAGUI_PROJECT")) return utf8_to_cp850(value);
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "";
  std::string cwd = without_trailing_slashes(buffer);
  return utf8_to_cp850(cwd.substr(cwd.find_last_of('/') + 1));
}

// false when there is no program directory.
bool programpath(std::string* path) {
  if (const char* value = env("VORKAGUI_PROGRAM_DIR")) {
    if (*value == '\0') return false;
    *path = without_trailing_slashes(value);
    return true;
  }
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return false;
  std::string exe(buffer, static_cast<size_t>(n));
  *path = without_trailing_slashes(exe.substr(0, exe.find_last_of('/') + 1));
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
  const char* value = env("VORKAGUI_SUFFIX");
  g_suffixname = value != nullptr ? utf8_to_cp850(value) : "";
  return t.result(g_suffixname.c_str());
}

const char* CurOb_Programpath_(void) {
  vorkagui::Trace t("CurOb_Programpath_");
  return t.result(vorkagui::program_directory());
}

}  // extern "C"
