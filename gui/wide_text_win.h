// wide_text_win.h — our text for the wide Win32 API and back.
//
// Windows takes and gives names, command lines and console text as UTF-16;
// our strings are CP850, and the terminal backend's are UTF-8. The CP850
// table stays in the code page library; these only adapt its converters.
#pragma once

#include <string>
#include <string_view>

namespace vorkagui {

/// UTF-8 <-> UTF-16.
std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);
/// CP850 <-> UTF-16; characters outside the code page become '?'.
std::wstring wide_from_cp850(std::string_view text);
std::string cp850_from_wide(std::wstring_view text);

/// Writes UTF-8 text to standard error: through the console's wide API when
/// it is a console, so that umlauts appear whatever its code page; else as
/// the CP850 bytes a Windows program of the system writes.
void write_error_utf8(std::string_view text);

}  // namespace vorkagui
