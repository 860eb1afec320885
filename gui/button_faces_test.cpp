// Tests of the faces our own buttons show, and of the check that keeps a
// backend from reading past a face the programs hand in.
#include "button_faces.h"

#include <gtest/gtest.h>

namespace vorkagui {
namespace {

const unsigned char kBits[64 * 8] = {};

TEST(ButtonFaces, OnlyFacesWhoseRowsHoldTheirWidthAreDrawn) {
  struct Case {
    const char* what;
    VorkaRaster face;
    bool drawn;
  };
  const Case cases[] = {
      {"16 x 16 in 2 bytes a row", {16, 16, 2, kBits}, true},
      {"64 x 64, the largest", {64, 64, 8, kBits}, true},
      {"9 wide in 2 bytes", {9, 1, 2, kBits}, true},
      {"9 wide in 1 byte", {9, 1, 1, kBits}, false},
      {"no bits", {16, 16, 2, nullptr}, false},
      {"no width", {0, 16, 2, kBits}, false},
      {"no height", {16, 0, 2, kBits}, false},
      {"negative width", {-8, 16, 2, kBits}, false},
      {"65 wide", {65, 1, 9, kBits}, false},
      {"65 high", {8, 65, 1, kBits}, false},
      {"negative bytes a row", {8, 8, -1, kBits}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(drawable(&c.face), c.drawn) << c.what;
  EXPECT_FALSE(drawable(nullptr));
}

TEST(ButtonFaces, OurFacesAreDrawableAndNotBlank) {
  for (const VorkaRaster* face : {&kHelpRaster, &kCopyRaster, &kTickRaster}) {
    ASSERT_TRUE(drawable(face));
    int set = 0;
    for (int i = 0; i < face->height * face->bytes_per_row; ++i) set += face->bits[i] != 0;
    EXPECT_GT(set, 0);
  }
}

// The switch that is on keeps a closed frame, inside which the focus frame
// can be seen.
TEST(ButtonFaces, TheTickSitsInAClosedFrame) {
  const VorkaRaster& t = kTickRaster;
  auto bit = [&](int row, int col) { return (t.bits[row * t.bytes_per_row + col / 8] & (0x80 >> (col % 8))) != 0; };
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(bit(0, i) && bit(15, i) && bit(i, 0) && bit(i, 15)) << i;
  }
  int inside = 0;
  for (int row = 1; row < 15; ++row) {
    for (int col = 1; col < 15; ++col) inside += bit(row, col);
  }
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, 14 * 14 / 4);  // a tick, not a filled box
}

}  // namespace
}  // namespace vorkagui
