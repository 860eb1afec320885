// x_session.h — an X server of the test's own, and the X tools that work it.
//
// Tests of real windows start Xvfb on a display number it picks itself
// (-displayfd), so tests running side by side never share a server; they
// press and type with xdotool and take pictures with ImageMagick. A test
// that cannot start a server skips with XServer::why().
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace testing_support {

class XServer {
 public:
  /// Starts Xvfb with one screen of width × height pixels (24 bit).
  XServer(int width, int height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return pid_ > 0 && !display_.empty(); }
  const std::string& why() const { return why_; }   // why there is no server
  const std::string& display() const { return display_; }  // ":N"

  /// Runs an X tool (xdotool, import, convert ...) found in PATH with
  /// DISPLAY set to this server.
  RunResult run(const std::string& tool, const std::vector<std::string>& args, int timeout_seconds = 60) const;

  /// The window whose name matches `pattern` (xdotool search --sync), or "".
  std::string wait_for_window(const std::string& pattern, int timeout_seconds = 60) const;
  /// Clicks mouse button 1 at (x, y) of window `window`.
  bool click(const std::string& window, int x, int y) const;
  /// Saves the picture of window `window` (or "root") as a PNG.
  bool screenshot(const std::string& window, const std::string& png) const;
  /// The colour of pixel (x, y) of window `window` as "r,g,b", or "".
  std::string pixel(const std::string& window, int x, int y) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};

/// The full path of `name` in PATH, or "".
std::string find_in_path(const std::string& name);

/// Waits until the file at `path` holds `text` at least `count` times;
/// false after `timeout_seconds`.
bool wait_for_text(const std::string& path, const std::string& text, int count = 1, int timeout_seconds = 60);

}  // namespace testing_support
