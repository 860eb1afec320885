// button_faces.cpp — the faces of our own buttons, 16 × 16 pixels.
#include "button_faces.h"

namespace vorkagui {
namespace {

const unsigned char kHelpBits[32] = {0, 0, 7, 192, 15, 224, 28, 112, 24, 48, 0, 48, 0, 112, 0, 224,
                                     1, 192, 1, 128, 1, 128, 0, 0, 1, 128, 1, 128, 0, 0, 0, 0};
const unsigned char kCopyBits[32] = {0, 0, 127, 128, 64, 128, 64, 128, 71, 248, 68, 8, 68, 8, 68, 8,
                                     124, 8, 4, 8, 4, 8, 4, 8, 7, 248, 0, 0, 0, 0, 0, 0};
const unsigned char kTickBits[32] = {255, 255, 128, 1, 128, 1, 128, 1, 128, 9, 128, 25, 128, 49, 144, 97,
                                     152, 193, 141, 129, 135, 1, 130, 1, 128, 1, 128, 1, 128, 1, 255, 255};

}  // namespace

const VorkaRaster kHelpRaster = {16, 16, 2, kHelpBits};
const VorkaRaster kCopyRaster = {16, 16, 2, kCopyBits};
const VorkaRaster kTickRaster = {16, 16, 2, kTickBits};

bool drawable(const VorkaRaster* r) {
  return r != nullptr && r->bits != nullptr && r->width > 0 && r->height > 0 && r->width <= 64 &&
         r->height <= 64 && r->bytes_per_row * 8 >= r->width;
}

}  // namespace vorkagui
