// cp850.cpp — code page 850 <-> UTF-8 and UTF-16.
#include "cp850.h"

#include <cstdint>

namespace {

// Unicode code points of the bytes 0x80 to 0xFF.
const uint16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Encodes one code point in up to three bytes, which is enough because kUpperHalf holds 16-bit
// values. Example: 0x00E4 gives C3 A4, and 0x2588 gives E2 96 88.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The CP850 byte of a code point; '?' when the code page lacks it.
char to_cp850(uint32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  // The position in the table is the byte's offset from 0x80, so the search inverts the lookup in
  // cp850_to_utf8: 0x00E4 is found at k = 4 and gives 0x84.
  for (int k = 0; k < 128; ++k) {
    if (kUpperHalf[k] == cp) return static_cast<char>(0x80 + k);
  }
  return '?';
}

}  // namespace

std::string cp850_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Bytes are taken as unsigned char; with a signed char, 0x84 would be negative, pass the ASCII
  // test and never reach the table.
  for (unsigned char c : text) append_utf8(out, c < 0x80 ? c : kUpperHalf[c - 0x80]);
  return out;
}

std::u16string cp850_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // One byte gives exactly one unit, since no table entry needs a surrogate pair, so the result is
  // as long as the input.
  for (unsigned char c : text) out += static_cast<char16_t>(c < 0x80 ? c : kUpperHalf[c - 0x80]);
  return out;
}

std::string utf16_to_cp850(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool leads_pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                            text[i + 1] < 0xE000;
    if (leads_pair) ++i;  // no character beyond the first plane is in the code page
    // 0x10000 matches no table entry, so a whole pair gives one '?'. A lone surrogate is looked up
    // as it stands and is not in the table either.
    out += to_cp850(leads_pair ? 0x10000 : unit);
  }
  return out;
}

std::string utf8_to_cp850(std::string_view text) { return utf8_to_cp850(text, nullptr); }

std::string utf8_to_cp850(std::string_view text, std::vector<Unmapped>* unmapped) {
  std::string out;
  // A '?' that stands for what the code page lacks, not for itself.
  const auto replaced = [&](uint32_t cp) {
    // The position is taken before the '?' is appended, so it is the index of that '?' in the
    // result.
    if (unmapped != nullptr) unmapped->push_back({out.size(), static_cast<char32_t>(cp)});
    out += '?';
  };
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    size_t length = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      length = 4;
    } else {
      // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence; it
      // costs one '?' and reading goes on with the next byte.
      replaced(0xFFFD);
      ++i;
      continue;
    }
    if (i + length > text.size()) {
      replaced(0xFFFD);
      break;
    }
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // After a broken sequence only the lead byte is skipped, so what follows is read afresh: C3
    // followed by 'a' gives "?a", and the letter survives.
    i += valid ? length : 1;
    if (!valid) {
      replaced(0xFFFD);
      continue;
    }
    const char byte = to_cp850(cp);
    // to_cp850 also returns '?' for a real question mark; comparing with the code point keeps that
    // one out of the unmapped list.
    if (byte == '?' && cp != '?') {
      replaced(cp);
    } else {
      out += byte;
    }
  }
  return out;
}
