/*
 * Streams JSON to a file or a string, deciding on each comma from one flag per nesting level.
 * Values, keys and opening brackets pass through separate(), which writes a comma unless the level
 * is still empty or a key came just before.
 */
#include "base/json_writer.h"

#include <cassert>
#include <cinttypes>
#include <cstdarg>

void JsonWriter::put(char c) {
  if (text_ != nullptr) {
    text_->push_back(c);
  } else {
    std::fputc(c, out_);
  }
}

void JsonWriter::put(const char* text) {
  if (text_ != nullptr) {
    text_->append(text);
  } else {
    std::fputs(text, out_);
  }
}

void JsonWriter::putFormatted(const char* format, ...) {
  char number[64];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(number, sizeof number, format, arguments);
  va_end(arguments);
  put(number);
}

void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_[depth_]) put(',');
  first_[depth_] = false;
}

void JsonWriter::open(char bracket) {
  separate();
  put(bracket);
  assert(depth_ + 1 < MAX_DEPTH && "JsonWriter: nested too deep");
  ++depth_;
  // The new level starts empty; the enclosing level's flag stays untouched for when close returns
  // to it.
  first_[depth_] = true;
}

void JsonWriter::close(char bracket) {
  assert(depth_ > 0 && "JsonWriter: close without open");
  --depth_;
  put(bracket);
  if (depth_ == 0) put('\n');
}

void JsonWriter::key(const char* name) {
  // Written as a string value, the name gets its comma and escaping there; afterKey_ then keeps
  // its value from getting another.
  value(name);
  put(':');
  afterKey_ = true;
}

void JsonWriter::value(int64_t number) {
  separate();
  putFormatted("%" PRId64, number);
}

void JsonWriter::value(float number) {
  separate();
  putFormatted("%.9g", static_cast<double>(number));
}

void JsonWriter::value(bool flag) {
  separate();
  put(flag ? "true" : "false");
}

void JsonWriter::value(const char* text) {
  separate();
  put('"');
  // Unsigned bytes keep UTF-8 bytes from 0x80 up out of the control-character branch where char is
  // signed.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      put('\\');
      put(*p);
    } else if (*p < 0x20) {
      putFormatted("\\u%04x", *p);
    } else {
      put(*p);
    }
  }
  put('"');
}
