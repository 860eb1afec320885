// button_faces.cpp — every button face of the layer, 16 × 16 pixels: the
// standard ones the programs name (a tick, a cross, an arrow, a filled and
// an empty box; only their addresses matter to the programs), and our own
// for the help and copy buttons and the switch that is on.
#include "button_faces.h"

namespace {

// The bits of every face, one face a line: 16 rows of two bytes.
enum Face { kOk, kBreak, kMore, kYes, kNo, kHelp, kCopy, kTick };
const unsigned char kBits[][32] = {
    {0, 0, 0, 2, 0, 6, 0, 12, 0, 24, 0, 48, 64, 96, 96, 192, 49, 128, 27, 0, 14, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // a tick
    {0, 0, 96, 6, 48, 12, 24, 24, 12, 48, 6, 96, 3, 192, 1, 128, 3, 192, 6, 96, 12, 48, 24, 24, 48, 12, 96, 6, 0, 0, 0, 0},  // a cross
    {0, 0, 1, 0, 1, 128, 1, 192, 1, 224, 255, 240, 255, 248, 255, 252, 255, 248, 255, 240, 1, 224, 1, 192, 1, 128, 1, 0, 0, 0, 0, 0},  // an arrow
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},  // a filled box
    {255, 255, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 128, 1, 255, 255},  // an empty box
    {0, 0, 7, 192, 15, 224, 28, 112, 24, 48, 0, 48, 0, 112, 0, 224, 1, 192, 1, 128, 1, 128, 0, 0, 1, 128, 1, 128, 0, 0, 0, 0},  // a question mark
    {0, 0, 127, 128, 64, 128, 64, 128, 71, 248, 68, 8, 68, 8, 68, 8, 124, 8, 4, 8, 4, 8, 4, 8, 7, 248, 0, 0, 0, 0, 0, 0},  // two sheets
    {255, 255, 128, 1, 128, 1, 128, 1, 128, 9, 128, 25, 128, 49, 144, 97, 152, 193, 141, 129, 135, 1, 130, 1, 128, 1, 128, 1, 128, 1, 255, 255},  // a box with a tick
};

}  // namespace

extern "C" {

VorkaRaster _SYMBOLIC_OK_RASTER = {16, 16, 2, kBits[kOk]};
VorkaRaster _SYMBOLIC_BREAK_RASTER = {16, 16, 2, kBits[kBreak]};
VorkaRaster _SYMBOLIC_MORE_RASTER = {16, 16, 2, kBits[kMore]};
VorkaRaster _SYMBOLIC_YES_RASTER = {16, 16, 2, kBits[kYes]};
VorkaRaster _SYMBOLIC_NO_RASTER = {16, 16, 2, kBits[kNo]};

}  // extern "C"

namespace vorkagui {

const VorkaRaster kHelpRaster = {16, 16, 2, kBits[kHelp]};
const VorkaRaster kCopyRaster = {16, 16, 2, kBits[kCopy]};
const VorkaRaster kTickRaster = {16, 16, 2, kBits[kTick]};

bool drawable(const VorkaRaster* r) {
  return r != nullptr && r->bits != nullptr && r->width > 0 && r->height > 0 && r->width <= 64 &&
         r->height <= 64 && r->bytes_per_row * 8 >= r->width;
}

}  // namespace vorkagui
