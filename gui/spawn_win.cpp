// spawn_win.cpp — starting programs on Windows: ZEBSpawnv_ by CreateProcessW.
//
// Windows hands a program one command line, not a vector; the program's
// runtime splits it again. The argument vector is therefore quoted by the
// runtime's rules (command_line_quote.h) so that the program sees exactly the
// entries we were given, and the path is passed as the application name, so
// that nothing is searched along PATH and no shell is involved. CreateProcessW
// answers at once whether the program started; there is no zombie to reap.
//
// Modes (as on Linux, see spawn_posix.cpp):
//   0        start and return at once with the process id of the program.
//   4194304  launcher mode of a stub: start the real program the stub stands
//            for, wait for it and return its exit code. The real program has
//            the stub's base name (".exe" added when it has no extension) and
//            lives in %VORKAGUI_LAUNCH_DIR%, or else in the folder real\ below
//            the program directory. A target that is the running stub itself
//            (the same file, by volume and file index, so hard links count) is
//            refused.
// Any other mode, and every failure: -1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_line_quote.h"
#include "cp850.h"
#include "spawn.h"
#include "vorkagui.h"
#include "wide_text_win.h"

namespace {

constexpr const wchar_t* kLaunchDirVariable = L"VORKAGUI_LAUNCH_DIR";
constexpr const wchar_t* kLaunchSubfolder = L"real";

// Owns the two handles CreateProcessW gives back.
struct Started {
  PROCESS_INFORMATION info{};
  bool ok = false;
  DWORD error = 0;  // GetLastError of the failed start

  Started() = default;
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  ~Started() {
    if (!ok) return;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
};

// The reasons a start fails most often, in the words the Linux build prints.
struct ErrorText {
  DWORD code;
  const char* text;
};
const ErrorText kErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {ERROR_ACCESS_DENIED, "Permission denied"},
    {ERROR_BAD_EXE_FORMAT, "Exec format error"},
    {ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory"},
    {ERROR_INVALID_PARAMETER, "Invalid argument"},
};

std::string error_text(DWORD code) {
  for (const ErrorText& known : kErrorTexts) {
    if (known.code == code) return known.text;
  }
  return "Windows-Fehler " + std::to_string(code);
}

void complain(const std::string& target, const std::string& reason) {
  vorkagui::write_error_utf8(cp850_to_utf8("Programm " + target + " kann nicht gestartet werden (") +
                             reason + ").\n");
}

// Starts `path` with `argv`. The standard handles are handed on explicitly,
// so that a redirected stub passes its redirection on to the real program.
void start_program(const std::wstring& path, char* const argv[], Started* started) {
  std::string line;
  if (vorkagui::build_command_line(argv, &line) != 0) {
    started->error = ERROR_INVALID_PARAMETER;  // a program name holding a quote
    return;
  }
  std::wstring wide_line = vorkagui::wide_from_cp850(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::fflush(nullptr);  // our buffered output comes before the program's
  // CreateProcessW may write into the command line, so it gets its own copy.
  if (!CreateProcessW(path.c_str(), &wide_line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started->info)) {
    started->error = GetLastError();
    return;
  }
  started->ok = true;
}

// ---- launcher mode ----

std::wstring module_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::wstring();
    if (n < buffer.size()) return buffer.substr(0, n);
    if (buffer.size() >= 32768) return std::wstring();  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

// Where the real programs behind stubs live; empty when unknown.
std::wstring launch_directory() {
  const wchar_t* chosen = _wgetenv(kLaunchDirVariable);
  if (chosen != nullptr && *chosen != L'\0') return chosen;
  std::wstring base;
  if (const char* program_dir = CurOb_Programpath_()) {
    base = vorkagui::wide_from_cp850(program_dir);
  } else {
    const std::wstring self = module_path();
    const size_t separator = self.find_last_of(L"\\/");
    if (separator != std::wstring::npos) base = self.substr(0, separator);
  }
  if (base.empty()) return std::wstring();
  return base + L"\\" + kLaunchSubfolder;
}

// The stub's name as the file to look for: a stub started as "KAPTOR" stands
// for KAPTOR.exe.
std::string program_name(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  }
  std::string name = base;
  if (!name.empty() && name.find('.') == std::string::npos) name += ".exe";
  return name;
}

bool file_identity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return ok;
}

// True when `target` is the running program itself, or when that cannot be
// ruled out: a stub that started itself would go on starting itself forever.
bool is_self(const std::wstring& target) {
  BY_HANDLE_FILE_INFORMATION self{}, other{};
  if (!file_identity(module_path(), &self)) return true;
  if (!file_identity(target, &other)) return false;  // CreateProcessW will say why
  return self.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         self.nFileIndexHigh == other.nFileIndexHigh && self.nFileIndexLow == other.nFileIndexLow;
}

}  // namespace

namespace vorkagui {

int spawn_no_wait(const char* path, char* const argv[]) {
  Started started;
  start_program(vorkagui::wide_from_cp850(path), argv, &started);
  return started.ok ? static_cast<int>(started.info.dwProcessId) : -1;
}

int spawn_launcher(const char* path, char* const argv[]) {
  const std::string name = program_name(path);
  const std::wstring directory = launch_directory();
  if (name.empty() || directory.empty()) {
    complain(path, "kein Programmverzeichnis");
    return -1;
  }
  const std::wstring target = directory + L"\\" + vorkagui::wide_from_cp850(name);
  const std::string shown = vorkagui::cp850_from_wide(target);
  if (is_self(target)) {
    complain(shown, "es ist dieser Starter selbst");
    return -1;
  }
  Started started;
  start_program(target, argv, &started);
  if (!started.ok) {
    complain(shown, error_text(started.error));
    return -1;
  }
  if (WaitForSingleObject(started.info.hProcess, INFINITE) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!GetExitCodeProcess(started.info.hProcess, &code)) return -1;
  return static_cast<int>(code);
}

}  // namespace vorkagui
