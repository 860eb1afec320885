// help_texts.h — the short help a help button shows for its keyword.
//
// A help button carries only a keyword ("PPS:SAVE"); what a person reads is
// a few German lines on what the fields of that page do, their units and
// ranges. The table is the library's own and shared by every backend that
// shows help. Texts are CP850, lines separated by '\n'.
#pragma once

namespace vorkagui {

/// The help text for `key`, or nullptr when the library has none (the
/// caller then shows the keyword itself).
const char* help_text(const char* key);

}  // namespace vorkagui
