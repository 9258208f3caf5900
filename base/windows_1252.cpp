// Windows-1252 and UTF-8.
#include "base/windows_1252.h"

namespace {

// Windows-1252 bytes 0x80-0x9F and the code points they stand for (0 where the byte is unused).
constexpr uint16_t WINDOWS_1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The UTF-8 bytes of a code point into bytes; returns their number (1 to 3 here: every code
// point Windows-1252 has lies in the Basic Multilingual Plane).
int encodeUtf8(uint32_t codePoint, char bytes[4]) {
  if (codePoint < 0x80) {
    bytes[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
  bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
  bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
  return 3;
}

}  // namespace

int windows1252Of(uint32_t codePoint) {
  // Code points 0x80 to 0x9F fail this test and have no entry in the table either, so they give -1
  // and not the byte of the same number.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<int>(codePoint);
  }
  // The index in the table is the byte's distance from 0x80: 0x2122 stands at index 25 and gives
  // 0x99.
  for (int i = 0; i < 32; ++i) {
    if (WINDOWS_1252_HIGH[i] != 0 && WINDOWS_1252_HIGH[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

uint32_t codePointOf1252(uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const uint16_t high = WINDOWS_1252_HIGH[byte - 0x80];
  return high != 0 ? high : 0xFFFD;
}

int decodeUtf8(const unsigned char* text, uint32_t& codePoint) {
  unsigned char lead = text[0];
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  // A stray continuation byte, or a lead of 0xF8 and above, uses up one byte, so a caller's loop
  // still moves on.
  if (length == 0) {
    codePoint = 0xFFFD;
    return 1;
  }
  // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) {
      codePoint = 0xFFFD;
      // The byte that broke the sequence is not consumed: E2 82 41 returns 2, and 41 is then read
      // as 'A'. A terminator breaks a sequence too, so text cut short is not read past its end.
      return i;
    }
    codePoint = (codePoint << 6) | (text[i] & 0x3F);
  }
  return length;
}

void utf8From1252(const char* text, char* out, size_t capacity) {
  if (capacity == 0) return;
  size_t used = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    char bytes[4];
    const int n = encodeUtf8(codePointOf1252(*p), bytes);
    // With >=, one byte stays free for the terminator: a three-byte character needs a capacity of
    // at least 4.
    if (used + static_cast<size_t>(n) >= capacity) break;
    for (int i = 0; i < n; ++i) out[used++] = bytes[i];
  }
  out[used] = '\0';
}

void windows1252FromUtf8(const char* text, char* out, size_t capacity) {
  if (capacity == 0) return;
  size_t used = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p && used + 1 < capacity) {
    uint32_t codePoint;
    p += decodeUtf8(p, codePoint);
    const int code = windows1252Of(codePoint);
    // Code 0 also becomes '?', so that no terminator lands in the middle of out; C0 80 decodes to
    // 0, for example.
    out[used++] = code > 0 ? static_cast<char>(code) : '?';
  }
  out[used] = '\0';
}
