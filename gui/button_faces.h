// button_faces.h — the faces of our own buttons, shared by the window
// backends, and the check every face passes before a backend draws it.
//
// The help and copy buttons have no face from the programs, and the
// library's own "yes" face of a switch is a filled box in which no focus
// frame could be seen; these are drawn instead. The standard faces the
// programs name (_SYMBOLIC_OK_RASTER ...) are declared in vorkagui.h and
// defined beside these. A face is a VorkaRaster: rows of bits, the highest
// bit leftmost, `bytes_per_row` bytes a row.
#pragma once

#include "vorkagui.h"

namespace vorkagui {

extern const VorkaRaster kHelpRaster;  // a question mark
extern const VorkaRaster kCopyRaster;  // two sheets, one over the other
extern const VorkaRaster kTickRaster;  // a switch that is on: a box with a tick

/// A face a backend may draw: bits present, 1 to 64 pixels each way, and
/// rows long enough for its width (the programs' faces are not trusted).
bool drawable(const VorkaRaster* r);

}  // namespace vorkagui
