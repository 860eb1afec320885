// test_support_win.cpp — temporary folders and program runs on Windows:
// a folder of our own under GetTempPathW, CreateProcessW with the output read
// through pipes.
#include "test_support.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace testing_support {

namespace {

// The tests pass their arguments and environment values as the bytes a program
// of the system sees on Linux: CP850. A Windows program receives them as the
// characters those bytes stand for.
constexpr UINT kTextCodePage = 850;

std::wstring widen(const std::string& text, UINT code_page) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) throw std::runtime_error("cannot convert to UTF-16: " + text);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string narrow(const std::wstring& text, UINT code_page) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) throw std::runtime_error("cannot convert from UTF-16");
  std::string result(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), result.data(), n, nullptr,
                      nullptr);
  return result;
}

// One argument as the C runtime's command-line parser reads it back:
// backslashes are literal unless they precede a quote, where they double.
void append_quoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// Names compare without regard to case on Windows (Path and PATH are one).
struct NameLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
};

std::wstring make_environment(const EnvChanges& changes, UINT text_code_page) {
  std::map<std::wstring, std::wstring, NameLess> env;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* e = block; e != nullptr && *e != L'\0'; e += wcslen(e) + 1) {
    // Entries like "=C:=C:\\folder" hold the current folder of each drive.
    const wchar_t* eq = wcschr(e + 1, L'=');
    if (eq == nullptr) continue;
    env[std::wstring(e, eq)] = eq + 1;
  }
  if (block != nullptr) FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : changes) {
    if (value) {
      env[widen(name, text_code_page)] = widen(*value, text_code_page);
    } else {
      env.erase(widen(name, text_code_page));
    }
  }
  std::wstring result;
  for (const auto& [name, value] : env) {
    result += name + L"=" + value;
    result += L'\0';
  }
  result += L'\0';
  return result;
}

struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  void reset() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

// Child ends of the pipes are inheritable only while the process that should
// have them is being created. Tests start programs from several threads at
// once: a program started meanwhile must not inherit another run's ends, or
// that run would wait for an end of file that comes only when the other
// program ends.
std::mutex& inheritance_mutex() {
  static std::mutex m;
  return m;
}

Handle inheritable_copy(HANDLE h) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    throw std::runtime_error("DuplicateHandle failed");
  }
  return Handle(copy);
}

// Everything that can be read from the pipe now without blocking; false once
// the pipe is closed by every writer.
bool drain(HANDLE pipe, std::string& target) {
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    char buffer[4096];
    DWORD got = 0;
    const DWORD want = available < sizeof buffer ? available : static_cast<DWORD>(sizeof buffer);
    if (!ReadFile(pipe, buffer, want, &got, nullptr)) return false;
    target.append(buffer, got);
  }
}

// The program's path resolves here, against this process's folder and drive,
// not against the folder the program runs in.
std::wstring full_path(const std::string& exe, UINT path_code_page = CP_ACP) {
  const std::wstring wide_exe = widen(exe, path_code_page);
  std::wstring full(32768, L'\0');
  const DWORD n = GetFullPathNameW(wide_exe.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (n == 0 || n >= full.size()) return wide_exe;
  full.resize(n);
  return full;
}

}  // namespace

std::string started_as(const std::string& exe) { return narrow(full_path(exe), CP_ACP); }

TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("GetTempPathW failed");
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = std::wstring(base) + L"q5test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++) + L"-" + std::to_wstring(GetTickCount());
    if (CreateDirectoryW(name.c_str(), nullptr)) {
      path_ = narrow(name, CP_ACP);
      // Forward slashes throughout, as in the paths the tests build with file().
      for (char& c : path_) {
        if (c == '\\') c = '/';
      }
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

namespace {

// How run_program's texts are read: the arguments and environment values in
// `text`, the program's and the folder's names in `path`.
struct TextCodePages {
  UINT text;
  UINT path;
};

RunResult run_with(const TextCodePages& pages, const std::string& exe, const std::vector<std::string>& args,
                   const EnvChanges& env, const std::string& cwd, const std::string& input, int timeout_seconds) {
  SECURITY_ATTRIBUTES plain{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  HANDLE raw[6] = {};
  // The input pipe holds all of the input, so writing it never waits for the program.
  const DWORD in_size = static_cast<DWORD>(input.size() + 4096);
  if (!CreatePipe(&raw[0], &raw[1], &plain, in_size) || !CreatePipe(&raw[2], &raw[3], &plain, 0) ||
      !CreatePipe(&raw[4], &raw[5], &plain, 0)) {
    for (HANDLE h : raw) {
      if (h != nullptr) CloseHandle(h);
    }
    throw std::runtime_error("CreatePipe failed");
  }
  Handle in_read(raw[0]), in_write(raw[1]), out_read(raw[2]), out_write(raw[3]), err_read(raw[4]),
      err_write(raw[5]);
  DWORD written = 0;
  if (!input.empty() && !WriteFile(in_write.h, input.data(), static_cast<DWORD>(input.size()), &written, nullptr)) {
    throw std::runtime_error("cannot write the program's input");
  }
  in_write.reset();

  const std::wstring wide_exe = full_path(exe, pages.path);
  std::wstring command_line;
  append_quoted(command_line, wide_exe);
  for (const std::string& a : args) {
    command_line += L' ';
    append_quoted(command_line, widen(a, pages.text));
  }
  std::wstring environment = make_environment(env, pages.text);
  const std::wstring wide_cwd = widen(cwd, pages.path);

  PROCESS_INFORMATION pi{};
  {
    std::lock_guard<std::mutex> lock(inheritance_mutex());
    Handle child_in = inheritable_copy(in_read.h);
    Handle child_out = inheritable_copy(out_write.h);
    Handle child_err = inheritable_copy(err_write.h);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = child_in.h;
    si.hStdOutput = child_out.h;
    si.hStdError = child_err.h;
    if (!CreateProcessW(wide_exe.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                        cwd.empty() ? nullptr : wide_cwd.c_str(), &si, &pi)) {
      RunResult failed;
      failed.exit_code = 127;
      failed.err = "cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")";
      return failed;
    }
  }
  Handle process(pi.hProcess), thread(pi.hThread);
  in_read.reset();
  out_write.reset();
  err_write.reset();

  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  bool killed = false;
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    const size_t before = result.out.size() + result.err.size();
    if (out_open) out_open = drain(out_read.h, result.out);
    if (err_open) err_open = drain(err_read.h, result.err);
    const auto now = std::chrono::steady_clock::now();
    if (!killed && now > deadline) {
      TerminateProcess(process.h, 128 + 9);  // as a Linux run killed by SIGKILL reports
      killed = true;
    }
    // A process the program left behind may still hold its output open.
    if (killed && now > deadline + std::chrono::seconds(5)) break;
    if (result.out.size() + result.err.size() == before) Sleep(5);
  }
  WaitForSingleObject(process.h, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  result.exit_code = static_cast<int>(code);
  PROCESS_MEMORY_COUNTERS counters{};
  if (GetProcessMemoryInfo(process.h, &counters, sizeof counters)) {
    result.max_rss_kb = static_cast<long>(counters.PeakWorkingSetSize / 1024);
  }
  return result;
}

}  // namespace

RunResult run_program(const std::string& exe, const std::vector<std::string>& args, const EnvChanges& env,
                      const std::string& cwd, const std::string& input, int timeout_seconds) {
  return run_with({kTextCodePage, CP_ACP}, exe, args, env, cwd, input, timeout_seconds);
}

RunResult run_program_utf8(const std::string& exe, const std::vector<std::string>& args, const EnvChanges& env,
                           const std::string& cwd, const std::string& input, int timeout_seconds) {
  return run_with({CP_UTF8, CP_UTF8}, exe, args, env, cwd, input, timeout_seconds);
}

FileHeldOpen::FileHeldOpen(const std::string& path)
    : handle_(CreateFileW(widen(path, CP_UTF8).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)),
      held_(handle_ != INVALID_HANDLE_VALUE) {}

FileHeldOpen::~FileHeldOpen() {
  if (held_) CloseHandle(handle_);
}

void set_env(const std::string& name, const char* value) {
  // Through the wide environment, which the programs read their text from.
  _wputenv_s(widen(name, kTextCodePage).c_str(), value != nullptr ? widen(value, kTextCodePage).c_str() : L"");
}

}  // namespace testing_support
