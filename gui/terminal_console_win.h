// terminal_console_win.h — the console control handler of the terminal
// backend (terminal_backend_win.cpp).
//
// Declared apart so that a test can deliver a Ctrl-C without a console: a
// program run by a test runner usually has none to press it in.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vorkagui {

/// Counts Ctrl-C and Ctrl-Break as a press; TRUE while the press is new.
/// A second press before the first was picked up, and every other event,
/// is declined, so that the default handler ends the process.
BOOL WINAPI console_control_event(DWORD event);

}  // namespace vorkagui
