// text_reader.cpp — the job and settings reader: large blocks, C conversions.
//
// The file is read in large blocks into one buffer, and every call works on
// that buffer instead of going through stdio a byte at a time. The one hard
// idea: each conversion must consume exactly what the C library's scanf
// consumes and deliver exactly its value, including on malformed input. So a
// number is first collected by the same grammar the C library uses (sign,
// "0x", digits, one decimal point, an exponent only after a digit, "nan",
// "inf"/"infinity"), with the same rule for the one character it reads too
// far, and only then converted: common short decimals by exact double
// arithmetic, everything else by strtof / strtol on a copy of the token,
// which is what the C library does with the text it collected.
//
// Line ends: the files come from Windows programs as often as from Linux
// ones, so CR LF is read as LF, as the C library of the system's Windows
// programs read it in text mode. That happens once, as each block comes in,
// so every call below sees LF only. A CR on its own stays a byte of the
// text, and byte 0x1A is a byte like any other, never the end of the file.
#include "text_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "file_places.h"
#include "text_reader_internal.h"

namespace {

size_t g_block_size = size_t{1} << 20;  // bytes read at a time; tests make it tiny

constexpr size_t kLookahead = 64;  // a short number lies whole in this many bytes
constexpr size_t kPadding = 8;     // bytes after a block: its NUL and room to load past it
// Bytes a refill may carry over in front of the next block: more than any
// look-ahead asks for, so a file's buffer is allocated once and never has to
// grow while memory may be short.
constexpr size_t kCarry = 4096;

}  // namespace

struct TextReader {
  FILE* file = nullptr;        // source, or none for a memory copy
  std::string memory;          // source of a memory reader
  size_t memory_pos = 0;       // next byte of `memory` to move into the buffer
  std::vector<char> buffer;    // bytes read but not yet consumed live in [pos, end)
  size_t pos = 0;
  size_t end = 0;
  bool exhausted = false;      // the source has nothing more
  bool held_cr = false;        // a block ended in CR: kept back until the next byte shows
                               // whether it is the CR of a CR LF
  bool out_of_memory = false;  // the buffer could not be made large enough: read as the end
  std::string token;           // a number's text, collected for conversion
};

void text_reader_set_block_size(size_t size) { g_block_size = size == 0 ? size_t{1} << 20 : size; }

namespace {

// Drops the CR of every CR LF among the `size` bytes at `bytes` and returns
// how many are left. A CR at the very end is held back (*held_cr) when more
// bytes may follow, because its LF may come with the next block.
size_t join_line_ends(char* bytes, size_t size, bool more_may_follow, bool* held_cr) {
  const void* first = std::memchr(bytes, '\r', size);
  if (first == nullptr) return size;
  size_t kept = static_cast<size_t>(static_cast<const char*>(first) - bytes);
  for (size_t i = kept; i < size; ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      if (i + 1 < size) {
        if (bytes[i + 1] == '\n') continue;
      } else if (more_may_follow) {
        *held_cr = true;
        continue;
      }
    }
    bytes[kept++] = c;
  }
  return kept;
}

// Moves what is left to the front and reads more; false when nothing was added.
bool refill(TextReader* r) {
  if (r->exhausted) return false;
  size_t left = r->end - r->pos;
  if (r->pos > 0 && left > 0) std::memmove(r->buffer.data(), r->buffer.data() + r->pos, left);
  r->pos = 0;
  r->end = left;
  // A block of nothing but a held-back CR adds no byte: read on until one
  // is added or the source ends.
  for (;;) {
    // A memory reader takes no more room than its text needs: clearing a
    // megabyte for a few lines costs more than reading them.
    size_t block = g_block_size;
    const size_t memory_left = r->memory.size() - r->memory_pos;
    if (r->file == nullptr && memory_left < block) block = memory_left;
    // A few bytes more than a block and a held CR: the NUL after the last
    // byte read stops every digit loop of the fast number paths without a
    // bounds check per byte, and a group of four digits may be loaded at
    // once up to it.
    const size_t needed = r->end + 1 + block + kPadding;
    if (r->buffer.size() < needed) {
      const size_t room = r->file != nullptr ? std::max(needed, g_block_size + kCarry + 1 + kPadding) : needed;
      try {
        r->buffer.resize(room);
      } catch (const std::bad_alloc&) {
        r->exhausted = true;
        r->out_of_memory = true;
        return false;
      }
    }
    char* const start = r->buffer.data() + r->end;
    size_t held = 0;
    if (r->held_cr) {
      start[0] = '\r';
      held = 1;
      r->held_cr = false;
    }
    size_t got = 0;
    if (r->file != nullptr) {
      got = std::fread(start + held, 1, block, r->file);
    } else {
      got = block;
      std::memcpy(start + held, r->memory.data() + r->memory_pos, got);
      r->memory_pos += got;
    }
    const size_t added = join_line_ends(start, held + got, got > 0, &r->held_cr);
    r->end += added;
    r->buffer[r->end] = '\0';
    if (added > 0) return true;
    if (got == 0) {
      r->exhausted = true;
      return false;
    }
  }
}

// Makes at least `want` bytes available where the source has them.
size_t ensure(TextReader* r, size_t want) {
  while (r->end - r->pos < want && refill(r)) {
  }
  return r->end - r->pos;
}

inline int peek(TextReader* r) {
  if (r->pos == r->end && !refill(r)) return EOF;
  return static_cast<unsigned char>(r->buffer[r->pos]);
}

// The C locale's isspace: blank, \t, \n, \v, \f, \r.
inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_xdigit(int c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline int lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Skips white space; the first other byte, or EOF.
int skip_space(TextReader* r) {
  for (;;) {
    while (r->pos < r->end) {
      int c = static_cast<unsigned char>(r->buffer[r->pos]);
      if (!is_space(c)) return c;
      ++r->pos;
    }
    if (!refill(r)) return EOF;
  }
}

// ---- integers ----------------------------------------------------------------

// The digit a byte stands for, or a number above 9 for any other byte.
inline unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// scanf's integer conversion with base 10 (%d) or 0 (%i). Collects like the
// C library, then converts like strtol and stores the long into an int.
int scan_integer(TextReader* r, int base, int* value) {
  int c = skip_space(r);
  if (c == EOF) return EOF;
  // A short decimal straight from the buffer: [sign] 1 to 9 digits, which
  // fit an int. Anything else, from the same place, takes the general path.
  if (base == 10 && (r->end - r->pos >= kLookahead || r->exhausted)) {
    const char* const start = r->buffer.data() + r->pos;
    const bool negative = *start == '-';
    const char* const digits = start + (negative || *start == '+');
    const char* p = digits;
    long magnitude = 0;  // up to ten digits are looked at: a long holds them
    for (unsigned d; (d = digit_value(*p)) <= 9 && p - digits < 10; ++p) {
      magnitude = magnitude * 10 + static_cast<long>(d);
    }
    if (p > digits && p - digits <= 9) {
      *value = static_cast<int>(negative ? -magnitude : magnitude);
      r->pos = static_cast<size_t>(p - r->buffer.data());
      return 1;
    }
  }
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    ++r->pos;
    c = peek(r);
  }
  bool digits = false;
  if (c == '0') {
    ++r->pos;
    digits = true;
    c = peek(r);
    if (lower(c) == 'x') {
      if (base == 0) base = 16;
      if (base == 16) {
        ++r->pos;  // consumed, but not part of the collected text
        c = peek(r);
      }
    } else if (base == 0) {
      base = 8;
    }
  }
  if (base == 0) base = 10;

  // Magnitude with strtol's saturation: past LONG_MAX (or LONG_MIN) it sticks.
  const unsigned long limit =
      negative ? static_cast<unsigned long>(LONG_MAX) + 1 : static_cast<unsigned long>(LONG_MAX);
  unsigned long magnitude = 0;
  bool overflow = false;
  for (;;) {
    int d;
    if (is_digit(c)) {
      d = c - '0';
    } else if (base == 16 && is_xdigit(c)) {
      d = lower(c) - 'a' + 10;
    } else {
      break;
    }
    if (d >= base) break;
    ++r->pos;
    digits = true;
    if (!overflow) {
      // Below kNoOverflow one more digit of any base cannot pass the limit,
      // and the division is left out.
      constexpr unsigned long kNoOverflow = (static_cast<unsigned long>(LONG_MAX) - 15) / 16;
      if (magnitude > kNoOverflow &&
          magnitude > (limit - static_cast<unsigned long>(d)) / static_cast<unsigned long>(base)) {
        overflow = true;
      } else {
        magnitude = magnitude * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
      }
    }
    // A run of digits costs one refill check per digit only at block ends.
    c = r->pos < r->end ? static_cast<unsigned char>(r->buffer[r->pos]) : peek(r);
  }
  if (!digits) return 0;  // nothing but a sign: a matching failure
  long result;
  if (overflow) {
    result = negative ? LONG_MIN : LONG_MAX;
  } else if (negative) {
    result = magnitude == static_cast<unsigned long>(LONG_MAX) + 1
                 ? LONG_MIN
                 : -static_cast<long>(magnitude);
  } else {
    result = static_cast<long>(magnitude);
  }
  *value = static_cast<int>(result);  // the C library stores the long into the int
  return 1;
}

// ---- floats ------------------------------------------------------------------

const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const double kInversePowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                      1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                      1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

const float kFloatPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// Bits of a double below float precision; a float's rounding turns on
// whether they lie below or above kFloatMidpoint.
constexpr uint64_t kBelowFloat = (uint64_t{1} << 29) - 1;
constexpr uint64_t kFloatMidpoint = uint64_t{1} << 28;

uint64_t below_float(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits & kBelowFloat;
}

// The float nearest to mantissa × 10^exponent, when exact double arithmetic
// decides it: both operands exact, one correctly rounded operation, and the
// double not on the midpoint between two floats (where rounding twice could
// differ from rounding once). False when strtof must decide.
// A division costs several multiplications, so a negative exponent first
// multiplies by the rounded inverse power: that product is within two units
// in the last place of the quotient, and unless it lies within four units of
// a float midpoint it rounds to the same float; near one, divide.
bool exact_float(uint64_t mantissa, int exponent, bool negative, float* out) {
  // A mantissa below 2^24 and 10^k up to 10^10 are exact floats, and one
  // correctly rounded float division gives the float nearest the quotient.
  if (mantissa < (uint64_t{1} << 24) && exponent <= 0 && exponent >= -10) {
    const float f = static_cast<float>(mantissa) / kFloatPowersOfTen[-exponent];
    *out = negative ? -f : f;
    return true;
  }
  if (mantissa == 0) {
    *out = negative ? -0.0f : 0.0f;
    return true;
  }
  if (mantissa > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
  double d = static_cast<double>(mantissa);
  if (exponent >= 0) {
    d *= kPowersOfTen[exponent];
  } else {
    const double product = d * kInversePowersOfTen[-exponent];
    const uint64_t low = below_float(product);
    const uint64_t distance = low > kFloatMidpoint ? low - kFloatMidpoint : kFloatMidpoint - low;
    d = distance <= 4 ? d / kPowersOfTen[-exponent] : product;
  }
  if (below_float(d) == kFloatMidpoint) return false;
  float f = static_cast<float>(d);
  *out = negative ? -f : f;
  return true;
}

// A short decimal straight from the buffer: [sign] digits [. digits]
// [e [sign] digits], ended by a byte the collecting grammar would stop at.
// p lies before limit, with the NUL after the buffered bytes ending every
// loop. Returns the end of what was read, or nullptr when the general path
// must read the token (also for more than 19 digits, leading zeros counted,
// so that the mantissa cannot overflow).
inline __attribute__((always_inline)) const char* parse_float_at(const char* p, const char* limit,
                                                                 float* value) {
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  const char* const integer_start = p;
  uint64_t mantissa = 0;
  for (unsigned d; (d = digit_value(*p)) <= 9; ++p) mantissa = mantissa * 10 + d;
  long digits = p - integer_start;
  int scale = 0;  // decimal exponent of the last digit
  unsigned stop = static_cast<unsigned char>(*p);
  if (stop == '.') {
    const char* const fraction_start = ++p;
    // The first four digits of a fraction in one step, the usual fraction
    // whole. The group is taken only when all four bytes are digits, so no
    // byte past the NUL that ends the buffered bytes is ever taken.
    uint32_t group;
    std::memcpy(&group, p, sizeof group);
    if (((group & 0xF0F0F0F0u) | ((group + 0x06060606u) & 0xF0F0F0F0u) >> 4) == 0x33333333u) {
      uint32_t d = group - 0x30303030u;           // digits, the first in the lowest byte
      d = ((d * 10) + (d >> 8)) & 0x00FF00FFu;    // two two-digit numbers
      d = ((d * 100) + (d >> 16)) & 0xFFFFu;      // one four-digit number
      mantissa = mantissa * 10000 + d;
      p += 4;
    }
    for (unsigned d; (d = digit_value(*p)) <= 9; ++p) mantissa = mantissa * 10 + d;
    scale = -static_cast<int>(p - fraction_start);
    digits -= scale;
    stop = static_cast<unsigned char>(*p);
  } else if ((stop | 0x20) == 'x' && digits == 1 && *integer_start == '0') {
    return nullptr;  // hexadecimal
  }
  if (static_cast<unsigned long>(digits - 1) > 18) return nullptr;  // none, or more than 19
  if ((stop | 0x20) == 'e') {  // 'e' or 'E'
    const char* q = p + 1;
    bool exponent_negative = false;
    if (*q == '-' || *q == '+') {
      exponent_negative = *q == '-';
      ++q;
    }
    if (!is_digit(static_cast<unsigned char>(*q))) return nullptr;
    int exponent = 0;
    while (is_digit(static_cast<unsigned char>(*q))) {
      if (exponent < 10000) exponent = exponent * 10 + (*q - '0');
      ++q;
    }
    scale += exponent_negative ? -exponent : exponent;
    p = q;
  } else if (stop == '.') {
    return nullptr;  // a second point
  }
  if (p >= limit) return nullptr;  // the token may go on past what is buffered
  float f;
  if (mantissa < (uint64_t{1} << 24) && static_cast<unsigned>(scale + 10) <= 10) {
    f = static_cast<float>(mantissa) / kFloatPowersOfTen[-scale];  // see exact_float
    *value = negative ? -f : f;
    return p;
  }
  if (!exact_float(mantissa, scale, negative, &f)) return nullptr;
  *value = f;
  return p;
}

int scan_float_fast(TextReader* r, float* value) {
  const char* const end =
      parse_float_at(r->buffer.data() + r->pos, r->buffer.data() + r->end, value);
  if (end == nullptr) return 0;
  r->pos = static_cast<size_t>(end - r->buffer.data());
  return 1;
}

// Appends the byte at the read position to the token and consumes it.
inline void take(TextReader* r, int c) {
  r->token.push_back(static_cast<char>(c));
  ++r->pos;
}

// Consumes the next byte when it is `want` (either case); the byte read
// instead stays consumed, as the C library never puts it back here.
bool take_letter(TextReader* r, char want) {
  int c = peek(r);
  if (c == EOF) return false;
  take(r, c);
  return lower(c) == want;
}

// scanf's %f into a float, for any input.
int scan_float(TextReader* r, float* value) {
  int c = skip_space(r);
  if (c == EOF) return EOF;
  if (ensure(r, kLookahead) >= kLookahead || r->exhausted) {
    int fast = scan_float_fast(r, value);
    if (fast != 0) return fast;
  }

  r->token.clear();
  bool got_sign = false;
  if (c == '-' || c == '+') {
    got_sign = true;
    take(r, c);
    c = peek(r);
    if (c == EOF) return 0;
  }
  if (lower(c) == 'n') {
    take(r, c);
    if (!take_letter(r, 'a') || !take_letter(r, 'n')) return 0;
  } else if (lower(c) == 'i') {
    take(r, c);
    if (!take_letter(r, 'n') || !take_letter(r, 'f')) return 0;
    c = peek(r);
    if (lower(c) == 'i') {
      take(r, c);
      if (!take_letter(r, 'n') || !take_letter(r, 'i') || !take_letter(r, 't') ||
          !take_letter(r, 'y')) {
        return 0;
      }
    }
  } else {
    bool hex = false;
    bool got_digit = false;
    bool got_dot = false;
    bool got_e = false;
    char exp_char = 'e';
    if (c == '0') {
      take(r, c);
      c = peek(r);
      if (lower(c) == 'x') {
        take(r, c);
        hex = true;
        exp_char = 'p';
        c = peek(r);
      } else {
        got_digit = true;
      }
    }
    while (c != EOF) {
      if (is_digit(c) || (!got_e && hex && is_xdigit(c))) {
        got_digit = true;
      } else if (got_e && r->token.back() == exp_char && (c == '-' || c == '+')) {
      } else if (got_digit && !got_e && lower(c) == exp_char) {
        c = exp_char;
        got_e = got_dot = true;
      } else if (!got_dot && c == '.') {
        got_dot = true;
      } else {
        break;
      }
      take(r, c);
      c = peek(r);
    }
    const size_t size = r->token.size();
    if (size == static_cast<size_t>(got_sign) || (hex && size == 2u + got_sign)) return 0;
  }
  char* end = nullptr;
  const int saved = errno;
  float f = std::strtof(r->token.c_str(), &end);
  errno = saved;
  if (end == r->token.c_str()) return 0;
  *value = f;
  return 1;
}

}  // namespace

TextReader* text_reader_open(const char* path, bool* not_a_file) {
  // Only a regular file: /dev/zero would feed the keyword search forever,
  // and a FIFO would keep the program waiting for a writer.
  FILE* file = open_regular_file(path, not_a_file);
  if (file == nullptr) return nullptr;
  std::setvbuf(file, nullptr, _IONBF, 0);  // the reader keeps its own buffer
  TextReader* r = new TextReader;
  r->file = file;
  return r;
}

TextReader* text_reader_open_memory(const char* data, size_t size) {
  TextReader* r = new TextReader;
  if (size > 0) r->memory.assign(data, size);
  return r;
}

void text_reader_close(TextReader* reader) {
  if (reader == nullptr) return;
  if (reader->file != nullptr) std::fclose(reader->file);
  delete reader;
}

int text_getc(TextReader* reader) {
  int c = peek(reader);
  if (c != EOF) ++reader->pos;
  return c;
}

void text_rewind(TextReader* reader) {
  if (reader->file != nullptr) {
    std::rewind(reader->file);
  } else {
    reader->memory_pos = 0;
  }
  reader->pos = reader->end = 0;
  reader->exhausted = false;
  reader->out_of_memory = false;
  reader->held_cr = false;
}

int text_at_end(TextReader* reader) { return peek(reader) == EOF ? 1 : 0; }

int text_out_of_memory(const TextReader* reader) { return reader->out_of_memory ? 1 : 0; }

int text_continues_with(TextReader* reader, const char* bytes) {
  const size_t n = std::strlen(bytes);
  return ensure(reader, n) >= n && std::memcmp(reader->buffer.data() + reader->pos, bytes, n) == 0 ? 1 : 0;
}

char* text_read_line(TextReader* reader, char* buf, int size) {
  if (size <= 0) return nullptr;
  if (size == 1) {
    buf[0] = '\0';
    return buf;
  }
  size_t room = static_cast<size_t>(size) - 1;
  size_t count = 0;
  while (count < room) {
    if (reader->pos == reader->end && !refill(reader)) break;
    size_t available = reader->end - reader->pos;
    size_t want = room - count < available ? room - count : available;
    const char* from = reader->buffer.data() + reader->pos;
    const void* newline = std::memchr(from, '\n', want);
    size_t n = newline ? static_cast<size_t>(static_cast<const char*>(newline) - from) + 1 : want;
    std::memcpy(buf + count, from, n);
    reader->pos += n;
    count += n;
    if (newline) break;
  }
  if (count == 0) return nullptr;
  buf[count] = '\0';
  return buf;
}

int text_scan_int(TextReader* reader, int* value) {
  // The blanks and a short decimal read in place, as text_scan_floats reads
  // its numbers; anything else from the same place takes the general path.
  if (!reader->buffer.empty()) {
    const char* const base = reader->buffer.data();
    const char* const limit = base + reader->end;
    const char* p = base + reader->pos;
    if (*p == ' ') ++p;
    while (is_space(static_cast<unsigned char>(*p))) ++p;  // the NUL at limit stops it
    if (p < limit && (limit - p >= static_cast<ptrdiff_t>(kLookahead) || reader->exhausted)) {
      const bool negative = *p == '-';
      const char* const digits = p + (negative || *p == '+');
      const char* q = digits;
      long magnitude = 0;
      for (unsigned d; (d = digit_value(*q)) <= 9 && q - digits < 10; ++q) {
        magnitude = magnitude * 10 + static_cast<long>(d);
      }
      if (q > digits && q - digits <= 9) {
        *value = static_cast<int>(negative ? -magnitude : magnitude);
        reader->pos = static_cast<size_t>(q - base);
        return 1;
      }
    }
  }
  return scan_integer(reader, 10, value);
}

int text_scan_int_any(TextReader* reader, int* value) { return scan_integer(reader, 0, value); }

int text_scan_float(TextReader* reader, float* value) { return scan_float(reader, value); }

int text_scan_floats(TextReader* reader, float* values, int count) {
  int i = 0;
  // A row of short decimals is read in place, one pointer running through
  // the buffer; the first number that needs more (a refill, an odd form, a
  // failure) and all after it take the general path.
  if (!reader->buffer.empty()) {
    const char* const base = reader->buffer.data();
    const char* const limit = base + reader->end;
    const char* p = base + reader->pos;
    for (; i < count; ++i) {
      if (*p == ' ') ++p;  // the usual single blank
      while (is_space(static_cast<unsigned char>(*p))) ++p;  // the NUL at limit stops it
      if (limit - p < static_cast<ptrdiff_t>(kLookahead) && !reader->exhausted) break;
      if (p == limit) break;
      const char* const end = parse_float_at(p, limit, &values[i]);
      if (end == nullptr) break;
      p = end;
    }
    reader->pos = static_cast<size_t>(p - base);
  }
  for (; i < count; ++i) {
    int rc = scan_float(reader, &values[i]);
    if (rc != 1) return (i == 0 && rc == EOF) ? EOF : i;
  }
  return count;
}

int text_scan_finite_floats(TextReader* reader, float* values, int count) {
  const int stored = text_scan_floats(reader, values, count);
  for (int i = 0; i < stored; ++i) {
    if (!std::isfinite(values[i])) return kScanNotFinite;
  }
  return stored;
}

int text_scan_finite_float(TextReader* reader, float* value) {
  return text_scan_finite_floats(reader, value, 1);
}

int text_scan_char(TextReader* reader, int* c) {
  int ch = skip_space(reader);
  if (ch == EOF) return EOF;
  ++reader->pos;
  *c = ch;
  return 1;
}

int text_scan_token(TextReader* reader, char* buf, size_t size, size_t* length) {
  if (size > 0) buf[0] = '\0';
  int c = skip_space(reader);
  if (c == EOF) {
    if (length != nullptr) *length = 0;
    return EOF;
  }
  size_t n = 0;
  while (c != EOF && !is_space(c)) {
    if (n + 1 < size) buf[n] = static_cast<char>(c);
    ++n;
    ++reader->pos;
    c = peek(reader);
  }
  if (size > 0) buf[n < size ? n : size - 1] = '\0';
  if (length != nullptr) *length = n;
  return 1;
}
