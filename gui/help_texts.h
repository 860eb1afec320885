// help_texts.h — the short help a help button shows for its keyword.
//
// A help button carries only a keyword ("PPS:SAVE"); what a person reads is
// a few German lines on what the fields of that page do, their units and
// ranges. The table is the library's own and shared by every backend that
// shows help. Texts are CP850, lines separated by '\n'. A page may give its
// help button no keyword but blanks; its help is kept under its title.
#pragma once

#include <string>
#include <vector>

namespace vorkagui {

/// The help text for `key`, or nullptr when the library has none (the
/// caller then shows the keyword itself).
const char* help_text(const char* key);

/// What a help button with `key` on the page titled `page_title` shows, as
/// the lines of a message box: the keyword's help text; for a blank keyword,
/// which asks for the help of the page it sits on, the page's help (kept
/// under its title); failing both, the keyword itself.
std::vector<std::string> help_box(const std::string& key, const std::string& page_title);

}  // namespace vorkagui
