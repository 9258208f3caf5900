#include "base/json_writer.h"

#include <cassert>
#include <cinttypes>

void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_[depth_]) std::fputc(',', out_);
  first_[depth_] = false;
}

void JsonWriter::open(char bracket) {
  separate();
  std::fputc(bracket, out_);
  assert(depth_ + 1 < MAX_DEPTH && "JsonWriter: nested too deep");
  ++depth_;
  first_[depth_] = true;
}

void JsonWriter::close(char bracket) {
  assert(depth_ > 0 && "JsonWriter: close without open");
  --depth_;
  std::fputc(bracket, out_);
  if (depth_ == 0) std::fputc('\n', out_);
}

void JsonWriter::key(const char* name) {
  value(name);
  std::fputc(':', out_);
  afterKey_ = true;
}

void JsonWriter::value(int64_t number) {
  separate();
  std::fprintf(out_, "%" PRId64, number);
}

void JsonWriter::value(float number) {
  separate();
  std::fprintf(out_, "%.9g", static_cast<double>(number));
}

void JsonWriter::value(bool flag) {
  separate();
  std::fputs(flag ? "true" : "false", out_);
}

void JsonWriter::value(const char* text) {
  separate();
  std::fputc('"', out_);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      std::fputc('\\', out_);
      std::fputc(*p, out_);
    } else if (*p < 0x20) {
      std::fprintf(out_, "\\u%04x", *p);
    } else {
      std::fputc(*p, out_);
    }
  }
  std::fputc('"', out_);
}
