// font_metrics_test.cpp — the built-in face's metrics as a PDF declares them,
// and damaged font files refused without a read past their end.
#include "font_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "embedded_font.h"
#include "text_font.h"

namespace {

const unsigned char* font_data() { return kEmbeddedFontData; }

TEST(FontMetrics, TheBuiltInFaceHasTheCapHeightTheSvgIsSizedBy) {
  FontMetrics m;
  ASSERT_TRUE(read_font_metrics(font_data(), kEmbeddedFontSize, &m));
  EXPECT_EQ(m.units_per_em, 2048);
  // The top of the H: SVG sizes its texts by this ratio and the PDF by the
  // face's own, so a different face would set them at different sizes.
  EXPECT_DOUBLE_EQ(static_cast<double>(m.cap_height) / m.units_per_em, kTextCapHeightPerEm);
  EXPECT_GT(m.ascent, m.cap_height);
  EXPECT_LT(m.descent, 0);
  EXPECT_LT(m.x_min, 0);
  EXPECT_GT(m.y_max, m.ascent / 2);
  EXPECT_EQ(m.italic_angle, 0);
  EXPECT_FALSE(m.fixed_pitch);
}

TEST(FontMetrics, AdvancesAreTheNarrowFacesByCharacter) {
  FontMetrics m;
  ASSERT_TRUE(read_font_metrics(font_data(), kEmbeddedFontSize, &m));
  // Arial Narrow's widths, which the narrow face keeps: digits all alike, a
  // space 0.228 em, a capital M wider than an i, umlauts as wide as their
  // base letters.
  EXPECT_EQ(m.advance('0'), m.advance('7'));
  EXPECT_EQ(m.advance(' '), 467);
  EXPECT_GT(m.advance('M'), 2 * m.advance('i'));
  EXPECT_EQ(m.advance(0xE4), m.advance('a'));  // ä
  EXPECT_EQ(m.advance(0xAB), m.advance(0xBB));  // « »
  EXPECT_GT(m.advance(0x20AC), 0);              // €
  // A character the face lacks takes the missing glyph's width.
  EXPECT_EQ(m.advance(0x4E00), m.advances[0]);
}

TEST(FontMetrics, ADamagedFileIsRefused) {
  const std::string whole(reinterpret_cast<const char*>(font_data()), kEmbeddedFontSize);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The horizontal metrics said to lie past the end of the file.
  std::string bad_offset = whole;
  size_t record = bad_offset.find("hmtx");
  ASSERT_LT(record, 12 + 16 * 40u);
  bad_offset.replace(record + 8, 4, "\x7F\xFF\xFF\x00");
  std::string tables_past_end = whole.substr(0, 12 + 16 * 4);
  const Case cases[] = {
      {"empty", std::string()},
      {"header only", whole.substr(0, 12)},
      {"directory without its tables", tables_past_end},
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"a table past the end", bad_offset},
      {"not a font", std::string(4096, 'x')},
  };
  for (const Case& c : cases) {
    FontMetrics m;
    // A copy of exactly the case's size, so a read past it is caught.
    std::vector<unsigned char> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_FALSE(read_font_metrics(bytes.data(), bytes.size(), &m)) << c.what;
  }
}

}  // namespace
